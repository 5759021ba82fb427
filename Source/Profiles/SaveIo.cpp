#include "Profiles/SaveIo.h"

#include <cstring>

#include "KVRCore/Text.h"

namespace saveio {

void PutText(uint8_t* out, const std::wstring& text, size_t units) {
    // Encoded in place: a character that does not fit whole (one unit, or a surrogate pair) ends the text.
    size_t n = 0;
    auto put = [&](uint32_t u) {
        out[2 * n] = static_cast<uint8_t>(u);
        out[2 * n + 1] = static_cast<uint8_t>(u >> 8);
        ++n;
    };
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c > 0x10FFFF) c = 0xFFFD;
        if (c >= 0x10000) {
            if (n + 2 > units) break;
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            if (n + 1 > units) break;
            put(c);
        }
    }
    std::memset(out + 2 * n, 0, 2 * (units - n));
}

std::wstring GetText(const uint8_t* in, size_t units) {
    char16_t buf[kMaxTextUnits];
    size_t n = 0;
    for (; n < units && n < kMaxTextUnits; ++n) {
        char16_t c = static_cast<char16_t>(in[2 * n] | (in[2 * n + 1] << 8));
        if (c == 0) break;
        buf[n] = c;
    }
    return kvrcore::Utf16ToWide(std::u16string_view(buf, n));
}

std::wstring FitText(const std::wstring& text, size_t units) {
    if (units > kMaxTextUnits) units = kMaxTextUnits;
    uint8_t field[2 * kMaxTextUnits];
    PutText(field, text, units);
    return GetText(field, units);
}

void PutFloat(uint8_t* out, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutUInt32(out, bits);
}

float GetFloat(const uint8_t* in) {
    uint32_t bits = GetUInt32(in);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool WriteBytes(std::FILE* f, const void* data, size_t size) {
    return size == 0 || std::fwrite(data, 1, size, f) == size;
}

bool ReadBytes(std::FILE* f, void* data, size_t size) {
    return size == 0 || std::fread(data, 1, size, f) == size;
}

bool WriteInt32(std::FILE* f, int32_t v) {
    uint8_t b[4];
    PutInt32(b, v);
    return WriteBytes(f, b, 4);
}

bool ReadInt32(std::FILE* f, int32_t& v) {
    uint8_t b[4];
    if (!ReadBytes(f, b, 4)) return false;
    v = GetInt32(b);
    return true;
}

bool WriteFloat(std::FILE* f, float v) {
    uint8_t b[4];
    PutFloat(b, v);
    return WriteBytes(f, b, 4);
}

bool ReadFloat(std::FILE* f, float& v) {
    uint8_t b[4];
    if (!ReadBytes(f, b, 4)) return false;
    v = GetFloat(b);
    return true;
}

bool WriteText(std::FILE* f, const std::wstring& text, size_t units) {
    uint8_t b[2 * kMaxTextUnits];
    if (units > kMaxTextUnits) return false;
    PutText(b, text, units);
    return WriteBytes(f, b, 2 * units);
}

bool ReadText(std::FILE* f, std::wstring& text, size_t units) {
    uint8_t b[2 * kMaxTextUnits];
    if (units > kMaxTextUnits || !ReadBytes(f, b, 2 * units)) return false;
    text = GetText(b, units);
    return true;
}

} // namespace saveio
