#include "Profiles/SaveIo.h"

#include <cstring>


namespace saveio {

void PutText(uint8_t* out, const std::wstring& text, size_t units) {
    const wchar_t* s = text.data();
    size_t n = text.size();
    if (n <= units) {
        // The common text: it fits, and every character is one unit.
        // Written in one pass; a character beyond one unit sends the text to the full form below.
        uint32_t all = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t c = static_cast<uint32_t>(s[i]);
            all |= c;
            out[2 * i] = static_cast<uint8_t>(c);
            out[2 * i + 1] = static_cast<uint8_t>(c >> 8);
        }
        if (all < 0x10000) {
            std::memset(out + 2 * n, 0, 2 * (units - n));
            return;
        }
    }
    // Encoded in place: a character that does not fit whole (one unit, or a surrogate pair) ends the text.
    n = 0;
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c < 0x10000) {
            if (n == units) break;
            out[2 * n] = static_cast<uint8_t>(c);
            out[2 * n + 1] = static_cast<uint8_t>(c >> 8);
            ++n;
            continue;
        }
        if (c > 0x10FFFF) {
            c = 0xFFFD;
            if (n == units) break;
            out[2 * n] = static_cast<uint8_t>(c);
            out[2 * n + 1] = static_cast<uint8_t>(c >> 8);
            ++n;
            continue;
        }
        if (n + 2 > units) break;
        c -= 0x10000;
        const uint32_t high = 0xD800 + (c >> 10), low = 0xDC00 + (c & 0x3FF);
        out[2 * n] = static_cast<uint8_t>(high);
        out[2 * n + 1] = static_cast<uint8_t>(high >> 8);
        out[2 * n + 2] = static_cast<uint8_t>(low);
        out[2 * n + 3] = static_cast<uint8_t>(low >> 8);
        n += 2;
    }
    std::memset(out + 2 * n, 0, 2 * (units - n));
}

void GetText(const uint8_t* in, size_t units, std::wstring& out) {
    if (units > kMaxTextUnits) units = kMaxTextUnits;
    // One pass up to the zero into a field of characters, one per unit, noting any surrogate half.
    wchar_t plainText[kMaxTextUnits];
    size_t n = 0;
    uint32_t halves = 0;
    for (; n < units; ++n) {
        const uint32_t u = static_cast<uint32_t>(in[2 * n] | (in[2 * n + 1] << 8));
        if (u == 0) break;
        halves |= (u & 0xF800) == 0xD800;
        plainText[n] = static_cast<wchar_t>(u);
    }
    if (!halves) {
        out.assign(plainText, n);
        return;
    }
    out.clear();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const char16_t u = static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8));
        if (u < 0xD800 || u > 0xDFFF) {
            out += static_cast<wchar_t>(u);
            continue;
        }
        // A pair becomes one character; a lone half becomes U+FFFD.
        const char16_t next = i + 1 < n ? static_cast<char16_t>(in[2 * i + 2] | (in[2 * i + 3] << 8)) : 0;
        if (u <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            out += static_cast<wchar_t>(0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (next - 0xDC00));
            ++i;
        } else {
            out += L'\xFFFD';
        }
    }
}

std::wstring GetText(const uint8_t* in, size_t units) {
    std::wstring out;
    GetText(in, units, out);
    return out;
}

std::wstring FitText(const std::wstring& text, size_t units) {
    if (units > kMaxTextUnits) units = kMaxTextUnits;
    uint8_t field[2 * kMaxTextUnits];
    PutText(field, text, units);
    return GetText(field, units);
}

CSaveWriter& ThreadWriter() {
    thread_local CSaveWriter writer;
    return writer;
}

std::vector<uint8_t>& ThreadReadBuffer() {
    thread_local std::vector<uint8_t> buffer;
    return buffer;
}

bool WriteText(CSaveWriter& w, const std::wstring& text, size_t units) {
    if (units > kMaxTextUnits) return false;
    PutText(w.Append(2 * units), text, units);
    return true;
}

bool ReadText(CSaveReader& r, std::wstring& text, size_t units) {
    const uint8_t* in = units > kMaxTextUnits ? nullptr : r.Take(2 * units);
    if (in) GetText(in, units, text);
    return in != nullptr;
}

} // namespace saveio
