/*
 * Fills the global g_config from an XML document and hands its pack and folder lists to the file
 * system. LoadFromXml resets the object, then passes the sections of the Config root to their
 * readers; the path, pack and text lists are gathered by AppendEach. Call it before
 * InitFileSystem, which works from the lists it left and does nothing but return true when they
 * are empty.
 */
#include "AppConfig.h"

#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRFileSystem/FileSystem.h"
#include "Xml/XmlUtil.h"

CAppConfig g_config;

namespace {
// Appends the attribute of every child element of that name, in document order; children without it are
// skipped.
void AppendEach(const TiXmlElement* parent, const char* child, const char* attribute,
                std::vector<std::wstring>& out) {
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(parent, child, nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(parent, child, e)) {
        std::wstring value;
        if (kvrxml::AttrW(e, attribute, value)) out.push_back(std::move(value));
    }
}
} // namespace

CAppConfig::CAppConfig() {
    Clear();
}

// The default state. LoadFromXml starts from it, so a section missing from the file keeps these
// values and nothing survives from an earlier load.
void CAppConfig::Clear() {
    saveDir.clear();
    texturePaths.clear();
    modelPaths.clear();
    soundPaths.clear();
    videoPaths.clear();
    xmlPaths.clear();
    animationPaths.clear();
    packs.clear();
    textFiles.clear();
    textRoots.clear();
    renderSettingFiles.clear();
    fonts.clear();
    cheatOn = 0;
    logoTimePlus = 0.5f;
    logoTimeMinus = 0.5f;
    logoTimeVisible = 2.0f;
    logoSkip = 0;
}

bool CAppConfig::LoadFromXml(const wchar_t* fileName) {
    Clear();
    TiXmlDocument doc;
    if (!fileName || !kvrxml::LoadDocument(doc, fileName)) return false;
    const TiXmlElement* root = doc.RootElement();
    // Nothing has been stored before this check, so a document with another root leaves the
    // defaults of Clear.
    if (!kvrxml::TagIs(root, "Config")) return false;

    if (const TiXmlElement* e = kvrxml::FirstChildElementUpper(root, "SaveDir"))
        saveDir = kvrxml::AttrW(e, "Value");
    ReadPaths(kvrxml::FirstChildElementUpper(root, "Path"));
    // Just the first File child is taken here, unlike the packs below, where AppendEach collects
    // them all.
    if (const TiXmlElement* e = kvrxml::FirstChildElementUpper(root, "RenderSetings")) {
        std::wstring name;
        if (kvrxml::AttrW(kvrxml::FirstChildElementUpper(e, "File"), "Name", name))
            renderSettingFiles.push_back(std::move(name));
    }
    AppendEach(kvrxml::FirstChildElementUpper(root, "Data"), "File", "Name", packs);
    ReadFonts(kvrxml::FirstChildElementUpper(root, "Fonts"));
    ReadText(kvrxml::FirstChildElementUpper(root, "Text"));
    // The presence of the element is the switch; its attributes are not read.
    if (kvrxml::FirstChildElementUpper(root, "CheatOn")) cheatOn = 1;
    ReadLogo(kvrxml::FirstChildElementUpper(root, "Logo"));
    return true;
}

void CAppConfig::ReadPaths(const TiXmlElement* pathElement) {
    if (!pathElement) return;
    // Each group element holds Path children of its own: Textures with two Path elements of Value
    // a and b appends a and b to texturePaths.
    const std::pair<const char*, std::vector<std::wstring>*> lists[] = {
        {"Textures", &texturePaths}, {"Models", &modelPaths}, {"Sounds", &soundPaths},
        {"Videos", &videoPaths},     {"Xml", &xmlPaths},      {"Animations", &animationPaths},
    };
    for (const auto& [tag, list] : lists)
        AppendEach(kvrxml::FirstChildElementUpper(pathElement, tag), "Path", "Value", *list);
}

void CAppConfig::ReadFonts(const TiXmlElement* fontsElement) {
    if (!fontsElement) return;
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(fontsElement, "Font", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(fontsElement, "Font", e))
        ReadFont(e);
}

void CAppConfig::ReadFont(const TiXmlElement* fontElement) {
    SFontInfo font;
    kvrxml::AttrW(fontElement, "FontName", font.FontName);

    // Faces: one record carried through the SubFont children, so a face inherits what the one before it set.
    SSubFontInfo face;
    for (const TiXmlElement* s = kvrxml::IterateChildrenElementUpper(fontElement, "SubFont", nullptr); s;
         s = kvrxml::IterateChildrenElementUpper(fontElement, "SubFont", s)) {
        // A SubFont without FileFont is passed over whole. One without FileMetrik adds no face,
        // yet its font and effect stay in the record. For example, a first SubFont with files a,
        // e, m and a second with just font b and metrics n give the faces a, e, m and b, e, n.
        if (!kvrxml::AttrW(s, "FileFont", face.FileFont)) continue;
        kvrxml::AttrW(s, "FileEffect", face.FileEffect);
        if (kvrxml::AttrW(s, "FileMetrik", face.FileMetrik)) font.subFonts.push_back(face);
    }
    // Faces without a FontName are dropped, and the Font is then read as a plain one.
    if (font.FontName.empty()) font.subFonts.clear();
    if (!font.subFonts.empty()) {
        fonts.push_back(std::move(font));
        return;
    }

    // A plain font from the Font's own files.
    font.FontName.clear();
    // A plain font needs both FileFont and FileMetrik; FileEffect may be missing.
    if (!kvrxml::AttrW(fontElement, "FileFont", font.FileFont)) return;
    kvrxml::AttrW(fontElement, "FileEffect", font.FileEffect);
    if (kvrxml::AttrW(fontElement, "FileMetrik", font.FileMetrik)) fonts.push_back(std::move(font));
}

void CAppConfig::ReadText(const TiXmlElement* textElement) {
    if (!textElement) return;
    AppendEach(textElement, "File", "Name", textFiles);
    AppendEach(textElement, "AddRoot", "Name", textRoots);
}

void CAppConfig::ReadLogo(const TiXmlElement* logoElement) {
    if (!logoElement) return;
    // The current value serves as the default, so a missing attribute leaves what Clear set.
    logoTimePlus = kvrxml::AttrFloat(logoElement, "TimePlus", logoTimePlus);
    logoTimeVisible = kvrxml::AttrFloat(logoElement, "TimeVisible", logoTimeVisible);
    logoTimeMinus = kvrxml::AttrFloat(logoElement, "TimeMinus", logoTimeMinus);
    logoSkip = kvrxml::AttrInt(logoElement, "Skip", logoSkip);
}

bool CAppConfig::InitFileSystem(kvrfile::CFileSystem* fileSystem) {
    if (!fileSystem) return false;
    // A pack or folder that cannot be added is only logged; the rest still go in and the result
    // stays true.
    for (const auto& pack : packs)
        if (fileSystem->InsertPack(pack.c_str()) < 0)
            KVR_LOG_WARNING(L"Data pack %s is not found or not readable.", pack.c_str());
    const std::pair<const std::vector<std::wstring>*, unsigned> lists[] = {
        {&modelPaths, kvrfile::PATH_MODELS}, {&texturePaths, kvrfile::PATH_TEXTURES},
        {&soundPaths, kvrfile::PATH_SOUNDS}, {&xmlPaths, kvrfile::PATH_XML},
        {&videoPaths, kvrfile::PATH_VIDEOS}, {&animationPaths, kvrfile::PATH_ANIMATIONS},
    };
    for (const auto& [list, kind] : lists)
        for (const auto& path : *list)
            if (fileSystem->InsertPath(path.c_str(), kind) < 0)
                KVR_LOG_WARNING(L"Search folder %s is not found.", path.c_str());
    return true;
}
