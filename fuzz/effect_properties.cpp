// Fuzz target: an arbitrary `Properties` element loaded into every effect class the scene's "_anim" file can
// name, driven with odd frame times and deleted. The first byte picks the class.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "EffectFuzzEnv.h"
#include "Game.h"
#include "GameContext.h"
#include "Objects/AnimObject3D.h"
#include "Objects/AnimTexture3D.h"
#include "Objects/MaxAnim.h"
#include "Objects/Morfing.h"
#include "Objects/ROAnimModelLoop.h"
#include "Objects/ROAnimTextureLoop.h"
#include "Objects/ROModelAnimatoinList.h"
#include "Objects/Derevo.h"
#include "Objects/Fire.h"
#include "Objects/FirePart.h"
#include "Objects/Oblaka.h"
#include "Objects/ROListopad.h"
#include "Objects/ROPlavaet.h"
#include "Objects/RORain.h"
#include "Objects/ROSimpleDerevo.h"
#include "Objects/Struya.h"
#include "Xml/XmlUtil.h"

#include "LightFuzzEnv.h"
#include "Objects/Blesk.h"
#include "Objects/Lampa.h"
#include "Objects/LuchiPil.h"
#include "Objects/MolniiElektr.h"
#include "Objects/ROBliki.h"
#include "Objects/ROLuchi.h"
#include "Objects/ROMolnia.h"
#include "Objects/ROMoveSpline.h"
#include "Objects/ROMoveTexture.h"
#include "Objects/ROOtragenie.h"

namespace {

// Kinds from 128: the light, lightning, water-surface and spline classes.
std::unique_ptr<kvrgame::CBaseGeometryObject> MakeLight(int kind, kvrgame::CGameCore* core) {
    // The models have to be in memory before the caller loads the object; only the first call
    // builds them.
    fuzzfx::AddLightModels();
    // The kind is 0 to 127 here: first byte 131 arrives as 3 and makes a CBlesk. Adding a case
    // means changing the divisor too, which gives saved inputs a different class.
    switch (kind % 10) {
    case 0: return std::make_unique<CROMoveTexture>(core);
    case 1: return std::make_unique<CMolniiElektr>(core);
    case 2: return std::make_unique<CROMolnia>(core);
    case 3: return std::make_unique<CBlesk>(core);
    case 4: return std::make_unique<CROBliki>(core);
    case 5: return std::make_unique<CLuchiPil>(core);
    case 6: return std::make_unique<CROLuchi>(core);
    case 7: return std::make_unique<CLampa>(core);
    case 8: return std::make_unique<CROOtragenie>(core);
    default: return std::make_unique<CROMoveSpline>(core);
    }
}

std::unique_ptr<kvrgame::CBaseGeometryObject> Make(int kind, kvrgame::CGameCore* core) {
    // Tested before the remainder is taken, since 128 % 16 is 0 and would make a CMaxAnim.
    if (kind >= 128) return MakeLight(kind - 128, core);
    // Lower bytes wrap around: 16 makes a CMaxAnim again and 127 a CStruya.
    switch (kind % 16) {
    case 0: return std::make_unique<CMaxAnim>(core);
    case 1: return std::make_unique<CAnimObject3D>(core);
    case 2: return std::make_unique<CAnimTexture3D>(core);
    case 3: return std::make_unique<CMorfing>(core);
    case 4: return std::make_unique<CROAnimModelLoop>(core);
    case 5: return std::make_unique<CROAnimTextureLoop>(core);
    case 6: return std::make_unique<CROModelAnimatoinList>(core);
    case 7: return std::make_unique<CFire>(core);
    case 8: return std::make_unique<CFirePart>(core);
    case 9: return std::make_unique<CDerevo>(core);
    case 10: return std::make_unique<CROSimpleDerevo>(core);
    case 11: return std::make_unique<CROPlavaet>(core);
    case 12: return std::make_unique<COblaka>(core);
    case 13: return std::make_unique<CRORain>(core);
    case 14: return std::make_unique<CROListopad>(core);
    default: return std::make_unique<CStruya>(core);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no class byte, and size - 1 below would wrap to a huge length.
    if (size < 1) return 0;
    kvrgame::CGameCore* core = fuzzfx::Core();
    g_gameContext.renderSystem = core->GetRender(); // the particle quad buffers draw through it
    // Declared before the object, so it is destroyed after it and any pointer the object keeps
    // into the tree stays valid.
    TiXmlDocument doc;
    kvrxml::ParseDocument(doc, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    auto o = Make(data[0], core);
    // The parse result is not checked, so a text without a root element passes null here, and
    // every class has to accept that.
    o->Load(doc.RootElement(), L"fx.KVRM", 0);
    fuzzfx::Drive(*o);
    // Each cast gives null unless the object is of that class, so these calls reach only the
    // classes that have them.
    if (auto* l = dynamic_cast<CROModelAnimatoinList*>(o.get())) l->PlayClick();
    if (auto* l = dynamic_cast<CROAnimModelLoop*>(o.get())) l->Play(1);
    if (auto* m = dynamic_cast<CMorfing*>(o.get())) m->StartMorph();
    if (auto* t = dynamic_cast<CROMoveTexture*>(o.get())) t->Play(1);
    if (auto* m = dynamic_cast<CMolniiElektr*>(o.get())) m->HideAll(true);
    if (auto* s = dynamic_cast<CROMoveSpline*>(o.get())) s->RestartMove();
    // The second argument runs from -1 to 3: bytes 15, 31, 47, 63 and 79 all make a CStruya and
    // give -1, 0, 1, 2 and 3.
    if (auto* s = dynamic_cast<CStruya*>(o.get())) s->SetState(data[0] & 1, data[0] % 5 - 1, data[0] & 2);
    if (auto* t = dynamic_cast<CDerevo*>(o.get())) t->PushBranch(L"Q", {1, 0, 0}, 5, 0.5f);
    // The first Drive ended with UnLoad, so this one tests loading again, with the state the calls
    // above left behind.
    fuzzfx::Drive(*o);
    return 0;
}
