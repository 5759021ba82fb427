// Fuzz target: arbitrary bytes as the ".anim" cache of a keyframe animation whose own model has 6 vertices;
// a cache that does not fit falls back to the (empty) XML file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "EffectFuzzEnv.h"
#include "KVRFileSystem/FileSystem.h"
#include "Objects/MaxAnim.h"
#include "Xml/XmlUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvrgame::CGameCore* core = fuzzfx::Core();
    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"c.N.anim", std::vector<uint8_t>(data, data + size));
    TiXmlDocument doc;
    kvrxml::ParseDocument(doc, "<P NameModel=\"Q\" FileModel=\"fx.KVRM\"><Anim FileAnim=\"c.xml\" NameAnim=\"N\"/></P>");
    CMaxAnim anim(core);
    anim.Load(doc.RootElement(), L"fx.KVRM", 0);
    for (int mode = 0; mode < 4; ++mode) {
        anim.PlayByMode(mode);
        fuzzfx::Drive(anim);
    }
    fs.RemoveMemoryFile(L"c.N.anim");
    return 0;
}
