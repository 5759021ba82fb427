// Fuzz target of the note-id to path step: arbitrary bytes (as UTF-8) as a note id; an accepted id gives a
// path inside the note folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Interface/Dnevnik.h"
#include "KVRCore/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring id = kvrcore::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
    std::wstring path;
    if (MakeNotePath(id, path)) {
        const std::wstring folder = L"Data\\Interface\\Note\\";
        std::wstring rest = path.substr(folder.size());
        if (path.compare(0, folder.size(), folder) != 0 || rest.find_first_of(L"\\/:") != std::wstring::npos ||
            rest.find(L"..") != std::wstring::npos)
            std::abort();
    }
    return 0;
}
