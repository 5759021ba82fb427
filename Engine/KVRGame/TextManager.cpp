/*
 * Reads texts from XML files into sections and answers look-ups by section and key. Load accepts
 * only a file whose root IsRoot knows, so further roots have to be registered with AddGroupRoot
 * before it. Sections and texts sit in vectors in load order, with maps from exact name to index
 * beside them for the quick look-up. The default section is shared by all managers.
 */
#include "KVRGame/TextManager.h"

#include <tinyxml.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Xml/XmlUtil.h"

namespace kvrgame {

namespace {
SInitInfoText g_defInitText;
const std::wstring g_empty;
} // namespace

// Resets first, so a null element brings back the built-in section "Default".
void LoadDefaultInitText(TiXmlElement* element) {
    g_defInitText = SInitInfoText{};
    if (!element) return;
    kvrxml::AttrW(element, "Section", g_defInitText.Section);
}
const SInitInfoText& GetDefInitText() {
    return g_defInitText;
}
void ResetDefInitText() {
    g_defInitText = SInitInfoText{};
}

CTextManager::CTextManager() = default;
CTextManager::~CTextManager() = default;

void CTextManager::AddGroupRoot(const std::wstring& root) {
    if (root.empty()) return;
    for (const auto& r : m_roots)
        if (r == root) return;
    m_roots.push_back(root);
}

bool CTextManager::IsRoot(const char* tag) const {
    std::wstring t = kvrcore::Utf8ToWide(tag ? tag : "");
    if (kvrcore::EqualsNoCase(t, L"Texts")) return true;
    for (const auto& r : m_roots)
        if (kvrcore::EqualsNoCase(t, r)) return true;
    return false;
}

// Both failure checks come before any section is touched, so texts from earlier files stay as they
// were.
int CTextManager::Load(const std::wstring& file) {
    TiXmlDocument doc;
    if (!kvrxml::LoadDocument(doc, file)) {
        KVR_LOG_ERROR(L"Load text file %s", file.c_str());
        return 0;
    }
    TiXmlElement* root = doc.RootElement();
    if (!root || !IsRoot(root->Value())) {
        KVR_LOG_ERROR(L"No text root in file %s", file.c_str());
        return 0;
    }
    for (TiXmlElement* g = kvrxml::IterateChildrenElementUpper(root, "Group", nullptr); g;
         g = kvrxml::IterateChildrenElementUpper(root, "Group", g)) {
        std::wstring name;
        if (!kvrxml::AttrW(g, "Name", name)) {
            KVR_LOG_WARNING(L"Text group without name in file %s", file.c_str());
            continue;
        }
        // A name seen before, even in another file, reuses its section, so such groups merge. The
        // reference is good only until the next section is added, as the vector may then move its
        // contents.
        SSection& sec = GetOrAddSection(name);
        for (TiXmlElement* t = kvrxml::IterateChildrenElementUpper(g, "Text", nullptr); t;
             t = kvrxml::IterateChildrenElementUpper(g, "Text", t)) {
            std::wstring key;
            if (!kvrxml::AttrW(t, "Key", key)) continue;
            std::wstring value;
            // The element's own text stands in when there is no Value attribute.
            if (!kvrxml::AttrW(t, "Value", value)) value = kvrxml::TextW(t);
            // Replacing in place keeps the first position: keys a, b, a give two texts, with the
            // third value at index 0.
            auto it = sec.exact.find(key);
            if (it != sec.exact.end()) {
                sec.texts[it->second].second = value; // a later definition wins
            } else {
                // The size before appending is the index the new text gets.
                sec.exact[key] = sec.texts.size();
                sec.texts.emplace_back(key, value);
            }
        }
    }
    return 1;
}

CTextManager::SSection& CTextManager::GetOrAddSection(const std::wstring& name) {
    auto it = m_sectionIndex.find(name);
    if (it != m_sectionIndex.end()) return m_sections[it->second];
    m_sectionIndex[name] = m_sections.size();
    m_sections.push_back(SSection{name, {}, {}});
    return m_sections.back();
}

// "Menu" and "menu" are separate sections when both were loaded; "MENU" then finds whichever was
// added first.
const CTextManager::SSection* CTextManager::FindSection(const std::wstring& name) const {
    auto it = m_sectionIndex.find(name);
    if (it != m_sectionIndex.end()) return &m_sections[it->second];
    for (const auto& s : m_sections)
        if (kvrcore::EqualsNoCase(s.name, name)) return &s;
    return nullptr;
}

const std::wstring& CTextManager::GetText(const std::wstring& key) const {
    return GetText(g_defInitText.Section, key);
}

// Searches only the section found and falls back to no other. The reference points into the stored
// texts, so a later Load or ReleaseContents can invalidate it.
const std::wstring& CTextManager::GetText(const std::wstring& section, const std::wstring& key) const {
    const SSection* s = FindSection(section);
    if (!s) return g_empty;
    auto it = s->exact.find(key);
    if (it != s->exact.end()) return s->texts[it->second].second;
    for (const auto& kv : s->texts)
        if (kvrcore::EqualsNoCase(kv.first, key)) return kv.second;
    return g_empty;
}

bool CTextManager::HasText(const std::wstring& section, const std::wstring& key) const {
    const SSection* s = FindSection(section);
    if (!s) return false;
    if (s->exact.count(key)) return true;
    for (const auto& kv : s->texts)
        if (kvrcore::EqualsNoCase(kv.first, key)) return true;
    return false;
}

// Both containers are cleared together because the map's indexes refer to places in the vector.
void CTextManager::ReleaseContents() {
    m_sections.clear();
    m_sectionIndex.clear();
}

void CTextManager::Release() {
    ReleaseContents();
    m_roots.clear();
}

} // namespace kvrgame
