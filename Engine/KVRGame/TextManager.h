#pragma once
// Texts by section (group) and key, loaded from XML text files:
//   <Texts><Group Name="k_menu"><Text Key="t_ok" Value="OK"/></Group></Texts>
// A file's root element is "Texts" or one of the registered roots. Look-ups try an exact match first, then
// the first match ignoring case. A missing text answers an empty string.
#include <map>
#include <string>
#include <vector>

class TiXmlElement;

namespace kvrgame {

// Defaults of the text manager, from the configuration's Text/DefaultInit element.
struct SInitInfoText {
    std::wstring Section = L"Default"; // section of GetText(key)
};

void LoadDefaultInitText(TiXmlElement* element);
const SInitInfoText& GetDefInitText();
void ResetDefInitText();

class CTextManager {
public:
    CTextManager();
    ~CTextManager();

    // Registers a further root element name for text files; empty names are ignored.
    void AddGroupRoot(const std::wstring& root);
    // 1 on success, 0 when the file is missing, broken or has no known root (its texts are then absent).
    int Load(const std::wstring& file);

    const std::wstring& GetText(const std::wstring& key) const;
    const std::wstring& GetText(const std::wstring& section, const std::wstring& key) const;
    bool HasText(const std::wstring& section, const std::wstring& key) const;

    // Drops the texts (roots stay registered).
    void ReleaseContents();
    // Drops texts and roots.
    void Release();

    size_t GetSectionCount() const { return m_sections.size(); }

private:
    struct SSection {
        std::wstring name;
        std::vector<std::pair<std::wstring, std::wstring>> texts; // key, value in file order
        std::map<std::wstring, size_t> exact;                     // key -> index
    };
    const SSection* FindSection(const std::wstring& name) const;
    SSection& GetOrAddSection(const std::wstring& name);
    bool IsRoot(const char* tag) const;

    std::vector<SSection> m_sections;
    std::map<std::wstring, size_t> m_sectionIndex;
    std::vector<std::wstring> m_roots;
};

} // namespace kvrgame
