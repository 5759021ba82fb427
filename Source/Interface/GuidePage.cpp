/*
 * Turns the Page children of an XML element into records holding a text key and three screenshot
 * numbers. The scr attributes are read first and the key is applied after them, so numbers taken
 * from the key replace those attributes slot by slot. Both routes pass the same range check, which
 * stores 0 for anything outside 1..999.
 */
#include "Interface/GuidePage.h"

#include <cwctype>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Helpers.h"
#include "Xml/XmlUtil.h"

namespace {
// The number a part starts with, as _wtoi reads it, held in a long long so that no part overflows.
long long LeadingNumber(const std::wstring& part) {
    size_t i = 0;
    while (i < part.size() && std::iswspace(part[i])) ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == L'+' || part[i] == L'-')) negative = part[i++] == L'-';
    long long value = 0;
    for (; i < part.size() && part[i] >= L'0' && part[i] <= L'9'; ++i) {
        // The cap is tested after each digit, so value is at most 1000000000 before this step and
        // at most 10000000009 after it.
        value = value * 10 + (part[i] - L'0');
        if (value > 1000000000LL) break; // far beyond any screenshot
    }
    return negative ? -value : value;
}

int AsScreenshot(long long n) {
    return n >= 1 && n <= SGuidePage::kMaxScreenshot ? static_cast<int>(n) : 0;
}
} // namespace

void ApplyPageKey(const std::wstring& key, std::array<int, 3>& scr) {
    std::vector<std::wstring> parts;
    SplitString(key, L"-", parts);
    if (parts.size() == 1) {
        scr[0] = AsScreenshot(LeadingNumber(parts[0]));
    } else if (parts.size() == 2) {
        const long long first = LeadingNumber(parts[0]), last = LeadingNumber(parts[1]);
        size_t n = 0;
        // "12-14" fills the slots with 12, 13 and 14, while "5-6" fills two and leaves the third
        // as the attribute set it. The slot limit also ends a huge range after three steps.
        for (long long v = first; v <= last && n < scr.size(); ++v) scr[n++] = AsScreenshot(v);
    }
}

void ReadGuidePages(const TiXmlElement* element, std::vector<SGuidePage>& pages) {
    pages.clear();
    if (!element) return;
    for (const TiXmlElement* e = kvrxml::IterateChildrenElementUpper(element, "Page", nullptr); e;
         e = kvrxml::IterateChildrenElementUpper(element, "Page", e)) {
        SGuidePage page;
        page.key = kvrxml::AttrW(e, "Text");
        if (page.key.size() >= SGuidePage::kKeyUnits) page.key.resize(SGuidePage::kKeyUnits - 1);
        const char* names[] = {"scr1", "scr2", "scr3"};
        for (size_t i = 0; i < page.scr.size(); ++i) {
            const int n = kvrxml::AttrInt(e, names[i], 0);
            page.scr[i] = AsScreenshot(n);
            // A missing attribute reads as 0 and means no screenshot, so only a nonzero number
            // that was refused is logged.
            if (n != 0 && page.scr[i] == 0)
                KVR_LOG_WARNING(L"Guide page %s: screenshot %i is out of range.", page.key.c_str(), n);
        }
        ApplyPageKey(page.key, page.scr);
        pages.push_back(std::move(page));
    }
}
