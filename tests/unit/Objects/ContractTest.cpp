// What every effect class of a scene's "_anim" file shares: loading from a null, an empty and a lower-case
// `Properties` element, and the engine calls the scene makes on any object, loaded or not.
#include <functional>

#include "LightFixtures.h"
#include "KVRCore/Helpers.h"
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

#include "Objects/Blesk.h"
#include "Objects/Lampa.h"
#include "Objects/LuchiPil.h"
#include "Objects/MolniiElektr.h"
#include "Objects/ROBliki.h"
#include "Objects/ROLuchi.h"
#include "Objects/ROMolnia.h"
#include "Objects/ROMoveTexture.h"
#include "Objects/ROOtragenie.h"

using namespace fxtest;

namespace {

// The table-driven test puts each effect class through the same three loads, one from a null
// element, one from an empty `Properties` and one from lower-case names. A row supplies a factory,
// the expected result and message of each load, and a check of what the last one built. A fresh
// object is made for each of the three loads, and DriveLikeTheScene then calls it the way a scene
// would. The remaining tests cover models that aren't found, very long names and percent signs in
// the data. They share one pattern: build a CEnv, add the scene's assets, load from an SXml, then
// look at the object, the captured log or the recorded draws.
struct SContractCase {
    const char* name;
    // Returns a bare pointer from `new`; the test wraps it in a unique_ptr at once, so each call
    // has to hand out a new object that nobody else owns.
    std::function<kvrgame::CBaseGeometryObject*(kvrgame::CGameCore*)> make;
    // The classes differ here and the difference is pinned: some treat a null element as E_FAIL,
    // others return 0 and stay empty.
    long nullResult;
    const wchar_t* nullLog; // null: no message of the class
    long emptyResult;
    // Null means that the log must hold no record at all, not just none from the class. The result
    // is checked on its own, so AnimObject3D must return E_FAIL and still be silent.
    const wchar_t* emptyLog;
    const char* lowerCase; // attribute and child names in lower case
    // 0 for the rows except MaxAnim, whose successful load returns 1.
    long lowerResult;
    // What the lower-case load must have built.
    std::function<void(kvrgame::CBaseGeometryObject*)> check;
};

// Gives null when the object isn't a T. The checks use the result without testing it, so the type
// named in a row's check must match the one its factory creates.
template <class T> T* As(kvrgame::CBaseGeometryObject* o) {
    return dynamic_cast<T*>(o);
}

// Attribute values are chosen so that each check sees something only a parsed attribute or child
// could give, not a default. For CRORain, t 2 over dt 0.25 gives the 8 points expected. A new
// effect class needs one row here and its header above.
std::vector<SContractCase> Cases() {
    return {
        {"ROMoveTexture", [](auto* c) { return new CROMoveTexture(c); }, 0, nullptr, 0, nullptr,
         "<properties namemodel=\"Water\" filemodel=\"light.KVRM\" vu=\"0.5\"/>", 0,
         [](auto* o) {
             auto* t = As<CROMoveTexture>(o);
             EXPECT_NE(t->GetModel(), nullptr);
             // The speed comes from the `vu` attribute, so a lower-case name that went unread
             // would show up here.
             EXPECT_FLOAT_EQ(t->GetSpeedU(), 0.5f);
         }},
        {"MolniiElektr", [](auto* c) { return new CMolniiElektr(c); }, E_FAIL, L"Null xml element.", 0, nullptr,
         "<properties namefile=\"light.KVRM\" state=\"1\"><Molniya namemodel=\"Spark1\"/>"
         "<Zasvet namemodel=\"Glow\"/></properties>",
         0,
         [](auto* o) {
             auto* m = As<CMolniiElektr>(o);
             // Two strikes are expected from one `Molniya` and one `Zasvet` child, and the glow
             // must be set as well.
             EXPECT_EQ(m->GetStrikes().size(), 2u);
             EXPECT_NE(m->GetGlow(), nullptr);
             EXPECT_EQ(m->GetState(), 1);
         }},
        {"ROMolnia", [](auto* c) { return new CROMolnia(c); }, 0, nullptr, 0, nullptr,
         "<properties filemodel=\"light.KVRM\"><baseproperties time1=\"2\" time2=\"2\"/><obj model=\"Flash1\"/>"
         "</properties>",
         0,
         [](auto* o) {
             auto* m = As<CROMolnia>(o);
             EXPECT_EQ(m->GetSlotCount(), 1);
             EXPECT_NE(m->GetModel(0), nullptr);
             // time1 and time2 are both 2, which leaves one possible interval and lets the check
             // use an exact value.
             EXPECT_FLOAT_EQ(m->GetInterval(), 2.0f);
         }},
        {"Blesk", [](auto* c) { return new CBlesk(c); }, E_FAIL, L"Null xml element.", E_FAIL,
         L"No find attribute  NameModel",
         "<properties namefile=\"light.KVRM\" namemodel=\"Glint\" namepoint=\"light.KVRP\" "
         "namemodelpoint=\"Four\"><point/><begin/><center/><end/></properties>",
         0, [](auto* o) { EXPECT_EQ(As<CBlesk>(o)->GetGlints().size(), 4u); }},
        {"ROBliki", [](auto* c) { return new CROBliki(c); }, 0, nullptr, 0, nullptr,
         "<properties namemodel=\"Bliki\" filemodel=\"light.KVRM\" filemodelp=\"light.KVRP\" "
         "procentvisible=\"100\"/>",
         0, [](auto* o) { EXPECT_EQ(As<CROBliki>(o)->GetCapacity(), 15); }},
        {"LuchiPil", [](auto* c) { return new CLuchiPil(c); }, E_FAIL, L"Null xml element.", E_FAIL,
         L"No find attribute  NameModel",
         "<properties namefile=\"light.KVRM\" namemodel=\"Ray\"><pil speed=\"1\"/></properties>", 0,
         [](auto* o) { EXPECT_EQ(As<CLuchiPil>(o)->GetLayers().size(), 1u); }},
        {"ROLuchi", [](auto* c) { return new CROLuchi(c); }, 0, nullptr, 0, nullptr,
         "<properties namemodel=\"Ray\" filemodel=\"light.KVRM\"/>", 0,
         [](auto* o) { EXPECT_NE(As<CROLuchi>(o)->GetModel(), nullptr); }},
        {"Lampa", [](auto* c) { return new CLampa(c); }, E_FAIL, L"Null xml element.", E_FAIL,
         L"No find attribute  NameModel",
         "<properties namefile=\"light.KVRM\" namemodel=\"Lamp\" tvisible=\"1\" maxalpha=\"0.7\"/>", 0,
         [](auto* o) { EXPECT_FLOAT_EQ(As<CLampa>(o)->GetLevel(), 0.7f); }},
        {"ROOtragenie", [](auto* c) { return new CROOtragenie(c); }, 0, nullptr, 0, nullptr,
         "<properties namemodel=\"Refl\" filemodel=\"light.KVRM\"/>", 0,
         [](auto* o) { EXPECT_EQ(As<CROOtragenie>(o)->GetRestX().size(), 24u); }},
        {"MaxAnim", [](auto* c) { return new CMaxAnim(c); }, 0, L"Null xml element.", 0, nullptr,
         "<properties namemodel=\"Door\"><anim fileanim=\"Data\\Anim\\door.xml\" nameanim=\"Door01\" speed=\"2\"/></properties>",
         1,
         [](auto* o) {
             auto* m = As<CMaxAnim>(o);
             EXPECT_NE(m->GetModel(), nullptr);
             // The 61 frames aren't in the row; they come from the animation file that it names,
             // so this also proves that the file was found and read.
             EXPECT_EQ(m->GetFrameCount(), 61);
         }},
        {"AnimObject3D", [](auto* c) { return new CAnimObject3D(c); }, E_FAIL, nullptr, E_FAIL, nullptr,
         "<properties namemodel=\"Bird\" nameanimxml=\"bird.xml\" nameanim=\"Fly\" infinity=\"0\"/>", 0,
         [](auto* o) {
             auto* a = As<CAnimObject3D>(o);
             // ASSERT inside a lambda leaves only the lambda. It protects the rest of this check,
             // while the calling test goes on to drive the object.
             ASSERT_NE(a->GetAnimation(), nullptr);
             EXPECT_EQ(a->GetInfinity(), 0);
         }},
        {"AnimTexture3D", [](auto* c) { return new CAnimTexture3D(c); }, E_FAIL, L"Null xml element.", E_FAIL,
         L"No find attribute NameModel",
         "<properties namemodel=\"Torch\" basetexture=\"Data\\Textures\\Flame\" deltatime=\"0.1\"/>", 0,
         [](auto* o) {
             auto* t = As<CAnimTexture3D>(o);
             // The element gives a base texture name and a step time but no frame count, so the 3
             // isn't copied from an attribute.
             EXPECT_EQ(t->GetFrameCount(), 3);
             EXPECT_FLOAT_EQ(t->GetDeltaTime(), 0.1f);
         }},
        {"Morfing", [](auto* c) { return new CMorfing(c); }, 0, L"Null xml element.", 0, nullptr,
         "<properties namemodel=\"Vase\" namemodel2=\"Vase2\" t1=\"1\" t2=\"1\"/>", 0,
         [](auto* o) {
             auto* m = As<CMorfing>(o);
             EXPECT_NE(m->GetModel(0), nullptr);
             EXPECT_NE(m->GetModel(1), nullptr);
             // t1 and t2 are equal, so the interval can only be 1.
             EXPECT_FLOAT_EQ(m->GetInterval(), 1.0f);
         }},
        {"ROAnimModelLoop", [](auto* c) { return new CROAnimModelLoop(c); }, 0, L"Null xml element.", 0, nullptr,
         "<properties namemodel=\"Candle\" countkadr=\"3\" countkadrsek=\"6\"/>", 0,
         [](auto* o) {
             auto* l = As<CROAnimModelLoop>(o);
             EXPECT_EQ(l->GetFrameCount(), 3);
             // The rate is countkadrsek over countkadr: 6 / 3 = 2.
             EXPECT_FLOAT_EQ(l->GetRate(), 2.0f);
             // Index 2 is the last of the three frames; if it has a model, the loop over the
             // frames reached its end.
             EXPECT_NE(l->GetModel(2), nullptr);
         }},
        {"ROAnimTextureLoop", [](auto* c) { return new CROAnimTextureLoop(c); }, 0, L"Null xml element.", 0, nullptr,
         "<properties namemodel=\"Water\" countkadr=\"3\" textrename=\"Data\\Textures\\Wave\" textrename2=\".png\"/>",
         0,
         [](auto* o) {
             auto* l = As<CROAnimTextureLoop>(o);
             EXPECT_NE(l->GetModel(), nullptr);
             // The last of the three frames is asked for, whose file name is built from
             // `textrename`, a number and `textrename2`.
             EXPECT_FALSE(l->GetTexture(2).Empty());
         }},
        {"ROModelAnimatoinList", [](auto* c) { return new CROModelAnimatoinList(c); }, 0, L"Null xml element.", 0,
         nullptr,
         "<properties><model namemodel=\"Cat\" t1=\"3\" t2=\"3\"/>"
         "<anim name=\"Sit\" file=\"Data\\Animation\\bird.xml\" click=\"2\"/></properties>",
         0,
         [](auto* o) {
             auto* l = As<CROModelAnimatoinList>(o);
             EXPECT_NE(l->GetModel(), nullptr);
             EXPECT_EQ(l->GetAnimationCount(), 1);
             EXPECT_NE(l->GetAnimation(0), nullptr);
             EXPECT_EQ(l->GetClickMode(), 2);
         }},
        // Fire, swaying and floating models, weather and water.
        {"Fire", [](auto* c) { return new CFire(c); }, E_FAIL, L"Null xml element.", E_FAIL,
         L"No_find attribute NameModel", "<properties namemodel=\"Torch\" tsizex=\"32\" koefrand=\"1\"/>", 0,
         [](auto* o) { EXPECT_EQ(As<CFire>(o)->GetWidth(), 32); }},
        {"FirePart", [](auto* c) { return new CFirePart(c); }, 0, L"Null xml element.", 0, nullptr,
         "<properties scale=\"2\"><fire namemodel=\"Torch\"/><firepart>"
         "<fire texture=\"Data\\Textures\\Flame01.tga\"/></firepart></properties>",
         0,
         [](auto* o) {
             auto* f = As<CFirePart>(o);
             EXPECT_NE(f->GetFire(), nullptr);
             EXPECT_NE(f->GetFlames(), nullptr);
         }},
        {"CROSimpleDerevo", [](auto* c) { return new CROSimpleDerevo(c); }, 0, L"Null xml element.", 0, nullptr,
         "<properties namemodel=\"Candle01\" amplituda=\"30\"/>", 0,
         [](auto* o) {
             auto* t = As<CROSimpleDerevo>(o);
             EXPECT_NE(t->GetModel(), nullptr);
             // The attribute is in degrees and the stored value in radians: 30 * pi / 180 =
             // 0.5235988.
             EXPECT_NEAR(t->GetAmplitude(), 0.5235988f, 1e-6f);
         }},
        {"CROPlavaet", [](auto* c) { return new CROPlavaet(c); }, 0, L"Null xml element.", 0, nullptr,
         "<properties namemodel=\"Bird\"><propertiesx amplituda=\"2\"/></properties>", 0,
         [](auto* o) {
             auto* p = As<CROPlavaet>(o);
             EXPECT_NE(p->GetModel(), nullptr);
             EXPECT_FLOAT_EQ(p->GetAxisX().amplitude, 2.0f);
         }},
        {"CRORain", [](auto* c) { return new CRORain(c); }, 0, L"Null xml element.", 0, nullptr,
         "<properties t=\"2\" dt=\"0.25\"/>", 0,
         [](auto* o) { EXPECT_EQ(As<CRORain>(o)->GetDesc().maxPoints, 8); }},
        {"CROListopad", [](auto* c) { return new CROListopad(c); }, 0, L"Null xml element.", 0, nullptr,
         "<properties num=\"3\" m1=\"Candle01\"/>", 0,
         [](auto* o) { EXPECT_EQ(As<CROListopad>(o)->GetLeaves().size(), 3u); }},
        {"Oblaka", [](auto* c) { return new COblaka(c); }, E_FAIL, L"Null xml element.", E_FAIL,
         L"No find attribute NameModel",
         "<properties namemodel=\"Water\" maxcountoblaka=\"2\" begincountoblaka=\"2\">"
         "<oblako w=\"4\" h=\"4\" maxcountpart=\"4\"/></properties>",
         0, [](auto* o) { EXPECT_EQ(As<COblaka>(o)->GetClouds().size(), 2u); }},
        {"Struya", [](auto* c) { return new CStruya(c); }, E_FAIL, L"Null xml element.", E_FAIL,
         L"No find attribute  NameModel", "<properties namemodel=\"Water\" state=\"2\"><struya speed=\"1\"/></properties>",
         0,
         [](auto* o) {
             auto* s = As<CStruya>(o);
             // The attribute holds the number 2, which has to arrive as the named state.
             EXPECT_EQ(s->GetState(), CStruya::STATE_FULL);
             EXPECT_EQ(s->GetLayers().size(), 1u);
         }},
        {"Derevo", [](auto* c) { return new CDerevo(c); }, E_FAIL, L"Null xml element.", 0, nullptr,
         "<properties><korni><koren namemodel=\"Door\"><child namemodel=\"Vase\"/></koren></korni></properties>", 0,
         [](auto* o) {
             std::vector<std::wstring> names;
             As<CDerevo>(o)->GetModelNames(names);
             // Comparing whole vectors also fixes the order: the root `Door` comes before its
             // child `Vase`.
             EXPECT_EQ(names, (std::vector<std::wstring>{L"Door", L"Vase"}));
         }},
    };
}

// The scene's calls on an object: none may fail or crash, whatever the object holds.
void DriveLikeTheScene(CEnv& env, kvrgame::CBaseGeometryObject* o) {
    // This overload reports success with a nonzero value, unlike the three-argument Load, where 0
    // is the usual good result.
    EXPECT_NE(o->Load(2ul), 0);
    o->SetWorldMatrix3D(Mat4f::Translation(1, 2, 3));
    o->SetRender2D(1);
    o->SetAlpha(0.5f);
    // The steps run from no time at all, through an ordinary frame, to a three-second stall that
    // passes several periods at once. The second argument is null throughout, so Update has to
    // cope without it.
    for (float dt : {0.0f, 0.016f, 0.5f, 3.0f}) EXPECT_EQ(o->Update(dt, nullptr), 0);
    o->RotateAxisY(0.1f);
    // Drawing comes after the updates, so the object is rendered in an advanced state and not just
    // as loaded.
    EXPECT_EQ(o->Render(), 0);
    o->LoadTransformForMesh();
    // Both argument values are tried, one after the other, so the second call meets an object that
    // is already stopped.
    o->Stop(0);
    o->Stop(1);
    EXPECT_NE(o->UnLoad(3), 0);
    // The environment is shared by all cases, so the recorded draws are dropped here and don't
    // pile up from one object to the next.
    env.ClearDraws();
}

} // namespace

// One environment serves the whole table, while each load gets its own block with its own log and
// object. A message from one load therefore can't satisfy or spoil the check of another.
TEST(EffectContract, NullEmptyAndLowerCasePropertiesForEveryClass) {
    CEnv env;
    ASSERT_TRUE(env.ok);
    // Both scenes have to be added before the loop, because the rows name models and files that
    // the loads look up.
    ASSERT_TRUE(AddScene());
    ASSERT_TRUE(AddLightScene());
    g_gameContext.renderSystem = env.Render(); // the particle quad buffers draw through it
    for (const SContractCase& c : Cases()) {
        // Adds the class name to each failure message inside the loop, which otherwise would only
        // show the same few lines for every row.
        SCOPED_TRACE(c.name);
        {
            // Opened before the object is made, so that messages from the constructor count too.
            kvrcore::CDebugCapture log;
            std::unique_ptr<kvrgame::CBaseGeometryObject> o(c.make(env.core.get()));
            // The factory result and the log are checked before the drive, whose calls may add
            // messages of their own.
            EXPECT_EQ(o->Load(nullptr, kScene, 0), c.nullResult);
            if (c.nullLog)
                EXPECT_TRUE(log.Has(c.nullLog));
            else
                EXPECT_TRUE(log.Records().empty());
            DriveLikeTheScene(env, o.get());
        }
        {
            kvrcore::CDebugCapture log;
            // Declared before the object and so destroyed after it, which keeps the element valid
            // for the object's whole life.
            SXml xml("<Properties/>");
            std::unique_ptr<kvrgame::CBaseGeometryObject> o(c.make(env.core.get()));
            EXPECT_EQ(o->Load(xml.root, kScene, 0), c.emptyResult);
            // In the silent case the failure text reads the first record. That is sound because
            // the streamed part is evaluated only when the expectation fails, which means there is
            // a record to read.
            if (c.emptyLog)
                EXPECT_TRUE(log.Has(c.emptyLog));
            else
                EXPECT_TRUE(log.Records().empty()) << kvrcore::WideToUtf8(log.Records().front().text);
            DriveLikeTheScene(env, o.get());
        }
        {
            kvrcore::CDebugCapture log;
            SXml xml(c.lowerCase);
            std::unique_ptr<kvrgame::CBaseGeometryObject> o(c.make(env.core.get()));
            EXPECT_EQ(o->Load(xml.root, kScene, 0), c.lowerResult);
            // Other marks are allowed in a good load; only a record marked as an error fails the
            // case, and its text is printed.
            for (const auto& r : log.Records())
                EXPECT_NE(r.mark, kvrcore::EDebugMark::Error) << kvrcore::WideToUtf8(r.text);
            // Runs before the drive, since Update, SetAlpha and Stop can change the values that it
            // compares.
            c.check(o.get());
            DriveLikeTheScene(env, o.get());
            // Loading a second time from the same element gives the same object (nothing left over).
            EXPECT_EQ(o->Load(xml.root, kScene, 0), c.lowerResult);
            // Lists must be rebuilt and not extended: a Blesk that kept its old glints would now
            // have 8 instead of 4.
            c.check(o.get());
        }
    }
    // The global would otherwise outlive the environment that owns the renderer. The ASSERT lines
    // of this function all come before it is set, so no early return skips this reset.
    g_gameContext.renderSystem = nullptr;
}

// For these classes a model that can't be found isn't a failed load: the object stays usable,
// reports the loss in the log and draws nothing.
TEST(EffectContract, MissingModelsLeaveEmptySlotsThatDrawNothing) {
    CEnv env;
    ASSERT_TRUE(env.ok);
    ASSERT_TRUE(AddScene());
    const std::vector<std::pair<std::function<kvrgame::CBaseGeometryObject*(kvrgame::CGameCore*)>, const char*>>
        cases = {
            {[](auto* c) { return new CMaxAnim(c); },
             "<Properties NameModel=\"Nope\"><Anim FileAnim=\"Data\\Anim\\none.xml\" NameAnim=\"X\"/></Properties>"},
            {[](auto* c) { return new CMorfing(c); }, "<Properties NameModel=\"Nope\" NameModel2=\"Nope2\"/>"},
            {[](auto* c) { return new CROAnimModelLoop(c); }, "<Properties NameModel=\"Nope\" CountKadr=\"4\"/>"},
            {[](auto* c) { return new CROAnimTextureLoop(c); },
             "<Properties NameModel=\"Nope\" CountKadr=\"2\" TextreName=\"none\" TextreName2=\".tga\"/>"},
            {[](auto* c) { return new CROModelAnimatoinList(c); },
             "<Properties><Model NameModel=\"Nope\"/><Anim Name=\"Nope\" File=\"none.xml\"/></Properties>"},
            {[](auto* c) { return new CAnimTexture3D(c); }, "<Properties NameModel=\"Nope\" BaseTexture=\"x\"/>"},
        };
    for (const auto& [make, text] : cases) {
        // These cases have no name, so the XML text itself identifies the failing one.
        SCOPED_TRACE(text);
        kvrcore::CDebugCapture log;
        SXml xml(text);
        std::unique_ptr<kvrgame::CBaseGeometryObject> o(make(env.core.get()));
        // Any non-negative value passes, because MaxAnim reports success with 1 and the others
        // with 0, while E_FAIL is negative.
        EXPECT_GE(o->Load(xml.root, kScene, 0), 0);
        EXPECT_FALSE(log.Records().empty()) << "a missing asset is reported";
        // Time is advanced first, so that a frame change or a morph step also runs over the empty
        // slots before drawing.
        o->Update(1.0f, nullptr);
        o->Render();
        // The draws aren't cleared between cases, so a stray draw also fails the cases after it;
        // the first failure is the one to look at.
        EXPECT_TRUE(env.Draws().empty());
    }
}

TEST(EffectContract, LongNamesAreKeptWhole) {
    CEnv env;
    ASSERT_TRUE(env.ok);
    ASSERT_TRUE(AddScene());
    // 300 characters is more than a 256 or 260 character buffer would hold, so a name copied into
    // one would come back cut short.
    const std::string longName(300, 'q');
    SXml xml("<Properties><Model NameModel=\"Cat\"/><Anim Name=\"" + longName + "\" File=\"" + longName +
             ".xml\"/></Properties>");
    CROModelAnimatoinList list(env.core.get());
    EXPECT_EQ(list.Load(xml.root, kScene, 0), 0);
    // The name is read as narrow text and compared as wide text over its full length, so both a
    // cut and a bad conversion would show.
    EXPECT_EQ(list.GetAnimationName(0), std::wstring(300, L'q'));
}

// Names from a scene file end up in log messages. Passed as a printf-style format, `%s` would read
// an argument that isn't there and `%n` would write through one.
TEST(EffectContract, TextsFromDataAreNeverFormats) {
    CEnv env;
    ASSERT_TRUE(env.ok);
    ASSERT_TRUE(AddScene());
    kvrcore::CDebugCapture log;
    SXml xml("<Properties NameModel=\"%s%n%d\" NameAnimXml=\"bird.xml\" NameAnim=\"%s%s\"/>");
    CAnimObject3D o(env.core.get());
    // The model name matches nothing, so the load must fail, and failing is what brings the name
    // into the message.
    EXPECT_EQ(o.Load(xml.root, kScene, 0), E_FAIL);
    // The percent signs must appear unchanged, which shows that the name was inserted as an
    // argument.
    EXPECT_TRUE(log.Has(L"Load object anim 3d name = %s%n%d"));
}
