// Fuzz target of the strategy guide's page reader: arbitrary bytes as the extras form (its Page elements and
// their keys and screenshot attributes), and as a page key alone. Every screenshot kept is within 1..999.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Interface/GuidePage.h"
#include "KVRCore/Text.h"
#include "Xml/XmlUtil.h"

namespace {
void Check(const std::array<int, 3>& scr) {
    for (int n : scr)
        if (n < 0 || n > SGuidePage::kMaxScreenshot) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument doc;
    if (kvrxml::ParseDocument(doc, text)) {
        std::vector<SGuidePage> pages;
        ReadGuidePages(doc.RootElement(), pages);
        for (const SGuidePage& p : pages) {
            if (p.key.size() >= SGuidePage::kKeyUnits) std::abort();
            Check(p.scr);
        }
    }
    std::array<int, 3> scr{0, 0, 0};
    ApplyPageKey(kvrcore::Utf8ToWide(text), scr);
    Check(scr);
    return 0;
}
