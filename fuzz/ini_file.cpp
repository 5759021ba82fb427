// The INI reader and writer over arbitrary bytes: parsing never fails, serialising is stable, and a value
// that was set reads back as the reader sees it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KVRCore/Text.h"
#include "Platform/Ini.h"

namespace {
std::wstring Expected(std::wstring v) {
    auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    while (!v.empty() && blank(v.back())) v.pop_back();
    size_t b = 0;
    while (b < v.size() && blank(v[b])) ++b;
    v.erase(0, b);
    if (v.size() >= 2 && (v.front() == L'"' || v.front() == L'\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kvrplatform::CIniFile;
    CIniFile ini;
    ini.Parse(data, size);
    std::string once = ini.Serialize();
    CIniFile again;
    again.Parse(once);
    if (again.Serialize() != once) __builtin_trap();

    // Names and a value taken from the input itself, so that they meet what the file holds.
    std::wstring text = kvrcore::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
    size_t third = text.size() / 3;
    const std::wstring section = text.substr(0, std::min<size_t>(third, 16));
    const std::wstring key = text.substr(third, std::min<size_t>(third, 16));
    const std::wstring value = text.substr(2 * third, 40);
    std::wstring read;
    ini.Get(section, key, read);
    ini.Get(L"Game", L"PlayerName", read);

    bool storable = CIniFile::IsStorableSection(section) && CIniFile::IsStorableKey(key) &&
                    CIniFile::IsStorableValue(value);
    if (ini.Set(section, key, value) != storable) __builtin_trap();
    CIniFile written;
    written.Parse(ini.Serialize());
    if (storable && (!written.Get(section, key, read) || read != Expected(value))) __builtin_trap();
    if (!storable && written.Serialize() != once) __builtin_trap();
    written.DeleteKey(section, key);
    written.DeleteSection(section);
    written.Serialize();
    return 0;
}
