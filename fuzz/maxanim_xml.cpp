// Fuzz target: a keyframe-animation XML file read by CMaxAnim for the node "N" on a model, then played in
// every mode.
#include <cstddef>
#include <cstdint>
#include <string>

#include "EffectFuzzEnv.h"
#include "KVRFileSystem/FileSystem.h"
#include "Objects/MaxAnim.h"
#include "Xml/XmlUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvrgame::CGameCore* core = fuzzfx::Core();
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"f.xml", std::vector<uint8_t>(data, data + size));
    TiXmlDocument doc;
    kvrxml::ParseDocument(doc, "<P NameModel=\"Q\" FileModel=\"fx.KVRM\"><Anim FileAnim=\"f.xml\" NameAnim=\"N\"/></P>");
    CMaxAnim anim(core);
    anim.Load(doc.RootElement(), L"fx.KVRM", 0);
    for (int mode = 0; mode < 4; ++mode) {
        anim.PlayByMode(mode);
        fuzzfx::Drive(anim);
        anim.RenderOverlay(2.0f);
    }
    fs.RemoveMemoryFile(L"f.xml");
    return 0;
}
