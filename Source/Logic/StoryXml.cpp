/*
 * Gives the story loaders their shared checks and lookups; the loading screen and the text manager
 * may both be absent, and then a step does nothing and a text is empty.
 */
#include "Logic/StoryXml.h"

#include <cmath>

#include "Game.h"
#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "KVRGame/TextManager.h"
#include "LoadProgress.h"
#include "Xml/XmlUtil.h"

namespace story {

bool IsSafeDataName(const std::wstring& name) {
    if (name.empty()) return false;
    if (name[0] == L'\\' || name[0] == L'/') return false;
    if (name.size() > 1 && name[1] == L':') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of(L"\\/", start);
        if (end == std::wstring::npos) end = name.size();
        // Compares whole components, so "a..b" passes while "a\..\b" is refused.
        if (name.compare(start, end - start, L"..") == 0) return false;
        // After the last component this goes past the size, which ends the loop.
        start = end + 1;
    }
    return true;
}

float FiniteFloat(const TiXmlElement* element, const char* name, float def, const std::wstring& file) {
    // A missing attribute is normal and gives the default without a warning.
    if (!kvrxml::HasAttr(element, name)) return def;
    float v = kvrxml::AttrFloat(element, name, def);
    if (std::isfinite(v)) return v;
    std::wstring attribute = kvrcore::Utf8ToWide(name);
    KVR_LOG_WARNING(L"Not a finite number in attribute %s, file %s; the default is used.", attribute.c_str(),
                    file.c_str());
    return def;
}

void LoadingStep() {
    if (g_loadProgress) g_loadProgress->Update(0);
}

std::wstring Text(const std::wstring& section, const std::wstring& key) {
    return g_textManager ? g_textManager->GetText(section, key) : std::wstring();
}

} // namespace story
