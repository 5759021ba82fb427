#pragma once
// The installation's configuration "DataLoc\config.xml": save folder, packs and search paths, text files,
// render-settings files and fonts, the start-up logo's timings and the developer keys switch.
#include <string>
#include <vector>

class TiXmlElement;

namespace kvrfile {
class CFileSystem;
}

// One face of a named font.
struct SSubFontInfo {
    std::wstring FileFont;
    std::wstring FileEffect;
    std::wstring FileMetrik;
};

// One font: either named with its faces in subFonts, or a plain font from its own three files.
struct SFontInfo {
    std::wstring FileFont;
    std::wstring FileEffect;
    std::wstring FileMetrik;
    std::wstring FontName;
    std::vector<SSubFontInfo> subFonts;
};

class CAppConfig {
public:
    CAppConfig();

    // Resets every member, then reads the file (through the file system). True when the file was read and
    // has a Config root element; else false with every member at its default.
    bool LoadFromXml(const wchar_t* fileName);
    // Mounts the packs, then registers the search paths: models, textures, sounds, xml, videos, animations.
    // False only for a null file system.
    bool InitFileSystem(kvrfile::CFileSystem* fileSystem);
    int IsCheatOn() const { return cheatOn; }
    void Clear();

    std::wstring saveDir;
    std::vector<std::wstring> texturePaths;
    std::vector<std::wstring> modelPaths;
    std::vector<std::wstring> soundPaths;
    std::vector<std::wstring> videoPaths;
    std::vector<std::wstring> xmlPaths;
    std::vector<std::wstring> animationPaths;
    std::vector<std::wstring> packs;
    std::vector<std::wstring> textFiles;
    std::vector<std::wstring> textRoots;
    std::vector<std::wstring> renderSettingFiles;
    std::vector<SFontInfo> fonts;
    int cheatOn;
    float logoTimePlus;
    float logoTimeMinus;
    float logoTimeVisible;
    int logoSkip;

private:
    void ReadPaths(const TiXmlElement* pathElement);
    void ReadFonts(const TiXmlElement* fontsElement);
    void ReadFont(const TiXmlElement* fontElement);
    void ReadText(const TiXmlElement* textElement);
    void ReadLogo(const TiXmlElement* logoElement);
};

extern CAppConfig g_config;
