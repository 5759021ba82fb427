// The XML layer and the configuration reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AppConfig.h"
#include "KVRFileSystem/FileSystem.h"
#include "Xml/XmlUtil.h"

namespace {
// Every look-up and typed value of the helpers, over the tree (depth-limited, so the walk itself stays
// small).
void Walk(const TiXmlNode* node, int depth) {
    if (!node || depth > 64) return;
    for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* tag = e->Value();
        if (kvrxml::FirstChildElementUpper(node, tag) == nullptr) __builtin_trap();
        kvrxml::IterateChildrenElementUpper(node, tag, e);
        kvrxml::TagIs(e, tag);
        kvrxml::TextW(e);
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            if (kvrxml::FindAttributeUpper(e, a->Name()) == nullptr) __builtin_trap();
            kvrxml::AttrW(e, a->Name());
            kvrxml::AttrInt(e, a->Name());
            kvrxml::AttrDword(e, a->Name());
            kvrxml::AttrFloat(e, a->Name());
            kvrxml::AttrBool(e, a->Name());
        }
        Walk(e, depth + 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TiXmlDocument doc;
    if (kvrxml::ParseDocument(doc, std::string(reinterpret_cast<const char*>(data), size))) Walk(&doc, 0);

    auto& fs = kvrfile::CFileSystem::Instance();
    fs.AddMemoryFile(L"DataLoc\\config.xml", std::vector<uint8_t>(data, data + size));
    CAppConfig config;
    if (!config.LoadFromXml(L"DataLoc\\config.xml") && (!config.fonts.empty() || config.cheatOn != 0))
        __builtin_trap(); // a refused file leaves the defaults
    fs.RemoveMemoryFile(L"DataLoc\\config.xml");
    return 0;
}
