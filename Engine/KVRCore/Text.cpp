/*
 * Converts wide text, held as one code point per wchar_t, to and from UTF-8 and UTF-16, and
 * formats, folds, compares and parses it. The conversions report no errors: a value they reject
 * becomes U+FFFD. Formatting first translates the format string, then runs vswprintf into a
 * growing buffer. The comparisons work character by character and fall back to the lengths, and
 * the wide number parsers cut the text to its ASCII prefix and hand it to the narrow ones.
 */
#include "KVRCore/Text.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace kvrcore {

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0, n = text.size();
    // True when byte k exists and has the form 10xxxxxx. The bounds test makes a sequence cut off
    // at the end of the text read as malformed.
    auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80; };
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        uint32_t c;
        size_t len;
        if (b < 0x80) {
            c = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0 && b >= 0xC2) {
            len = 2;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0 && b <= 0xF4) {
            len = 4;
            c = b & 0x07;
        } else {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            if (!cont(i + k)) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // Rejects overlong forms, surrogates and values past U+10FFFF, which the lead-byte tests
        // let through: ED A0 80 decodes to 0xD800 and E0 80 80 to 0.
        if (ok && ((len == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
                   (len == 4 && (c < 0x10000 || c > 0x10FFFF))))
            ok = false;
        if (!ok) {
            // The lead and the continuation bytes behind it collapse into one U+FFFD. Decoding
            // resumes at the first byte that isn't a continuation, so E2 82 41 gives U+FFFD and
            // then 'A'.
            out += L'\xFFFD';
            ++i;
            while (i < n && cont(i)) ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += len;
    }
    return out;
}

std::u16string WideToUtf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c > 0x10FFFF) c = 0xFFFD;
        if (c >= 0x10000) {
            // The 20 bits left after the subtraction are split into two halves of ten: U+1F600
            // leaves 0xF600, giving D83D and DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::wstring Utf16ToWide(std::u16string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        // The test of i + 1 keeps a high surrogate at the end from reading past the text. D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            uint32_t c = 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            out += static_cast<wchar_t>(c);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += L'\xFFFD';
        } else {
            out += static_cast<wchar_t>(u);
        }
    }
    return out;
}

size_t Utf16Length(std::wstring_view text) {
    size_t n = 0;
    for (wchar_t c : text) n += static_cast<uint32_t>(c) >= 0x10000 ? 2 : 1;
    return n;
}

namespace {
// Rewrites a Windows wide format for glibc: %s/%c become %ls/%lc, %hs/%hc become %s/%c, I64 becomes ll.
std::wstring TranslateFormat(const wchar_t* fmt) {
    std::wstring out;
    const wchar_t* p = fmt;
    while (*p) {
        if (*p != L'%') {
            out += *p++;
            continue;
        }
        out += *p++;
        if (*p == L'%') {
            out += *p++;
            continue;
        }
        while (*p && std::wcschr(L"-+ #0123456789.*", *p)) out += *p++;
        bool narrow = false, wide = false;
        // Length modifiers are collected apart and not written at once, because for strings and
        // characters they choose the width instead of being copied. %I64d comes out as %lld, %hs
        // as %s.
        std::wstring len;
        while (*p) {
            if (*p == L'h') {
                narrow = true;
                len += *p++;
            } else if (*p == L'l' || *p == L'w') {
                wide = true;
                len += L'l';
                ++p;
            } else if (*p == L'I' && p[1] == L'6' && p[2] == L'4') {
                len += L"ll";
                p += 3;
            } else if (*p == L'L' || *p == L'z' || *p == L'j' || *p == L't' || *p == L'q') {
                len += *p++;
            } else {
                break;
            }
        }
        wchar_t conv = *p;
        if (!conv) break;
        ++p;
        if (conv == L's' || conv == L'c' || conv == L'S' || conv == L'C') {
            // Lower-case s and c are wide unless h was given; upper-case S and C are narrow unless
            // l or w was given. So %s gives %ls and %S gives %s.
            bool isWide = conv == L's' || conv == L'c' ? !narrow : wide;
            wchar_t base = (conv == L's' || conv == L'S') ? L's' : L'c';
            if (isWide) out += L'l';
            out += base;
        } else {
            out += len;
            out += conv;
        }
    }
    return out;
}
} // namespace

std::wstring VFormatW(const wchar_t* fmt, va_list args) {
    if (!fmt) return {};
    std::wstring f = TranslateFormat(fmt);
    std::vector<wchar_t> buf(256);
    for (;;) {
        // vswprintf consumes the list it is given, so each attempt formats from a fresh copy and
        // args stays usable for the next.
        va_list copy;
        va_copy(copy, args);
        int n = std::vswprintf(buf.data(), buf.size(), f.c_str(), copy);
        va_end(copy);
        // vswprintf returns a negative value for a short buffer, not the size needed, so the size
        // is found by growth: 256, 1024, 4096 and on up to 4194304 characters.
        if (n >= 0 && static_cast<size_t>(n) < buf.size())
            return std::wstring(buf.data(), static_cast<size_t>(n));
        if (buf.size() >= (1u << 22)) return std::wstring(buf.data()); // runaway or unconvertible argument
        buf.resize(buf.size() * 4);
    }
}

std::wstring FormatWUnchecked(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::wstring s = VFormatW(fmt, args);
    va_end(args);
    return s;
}

// The text is built in a string of its own before the copy, so an argument may point into buffer.
// The result is the length after the cut, unlike snprintf's full length: "hello" with count 4
// stores "hel" and returns 3.
int SwPrintfUnchecked(wchar_t* buffer, size_t count, const wchar_t* fmt, ...) {
    if (!buffer || count == 0) return 0;
    va_list args;
    va_start(args, fmt);
    std::wstring s = VFormatW(fmt, args);
    va_end(args);
    size_t n = std::min(s.size(), count - 1);
    std::wmemcpy(buffer, s.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

wchar_t FoldCase(wchar_t c) {
    uint32_t u = static_cast<uint32_t>(c);
    if (u < 0x80) return (u >= 'A' && u <= 'Z') ? static_cast<wchar_t>(u + 32) : c;
    // 0xD7 is the multiplication sign; adding 32 would turn it into the division sign 0xF7.
    if ((u >= 0xC0 && u <= 0xDE && u != 0xD7)) return static_cast<wchar_t>(u + 32);
    if (u >= 0x100 && u <= 0x17F) {
        // Latin Extended-A alternates upper/lower, with the odd block 0x139-0x148 and 0x179-0x17E.
        if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E))
            return (u & 1) ? static_cast<wchar_t>(u + 1) : c;
        // These are kept out of the even/odd rule below: 0x138, being even, would otherwise fold
        // to the unrelated 0x139.
        if (u == 0x130 || u == 0x131 || u == 0x138 || u == 0x149 || u == 0x17F) return c;
        return (u & 1) ? c : static_cast<wchar_t>(u + 1);
    }
    // 0x3A2 is unassigned, and adding 32 would make it the final sigma 0x3C2.
    if (u >= 0x391 && u <= 0x3AB && u != 0x3A2) return static_cast<wchar_t>(u + 32);
    if (u >= 0x410 && u <= 0x42F) return static_cast<wchar_t>(u + 32);
    if (u >= 0x400 && u <= 0x40F) return static_cast<wchar_t>(u + 80);
    // Pairs here are even upper, odd lower, except from 0x4C1 to 0x4CE, where the upper-case
    // letter is odd; 0x4C0 has its lower case apart at 0x4CF. The thousands sign 0x482 and the
    // marks 0x483 to 0x489 have no case.
    if (u >= 0x460 && u <= 0x4FF && u != 0x482 && !(u >= 0x483 && u <= 0x489)) {
        if (u >= 0x4C1 && u <= 0x4CE) return (u & 1) ? static_cast<wchar_t>(u + 1) : c;
        if (u == 0x4C0) return static_cast<wchar_t>(0x4CF);
        return (u & 1) ? c : static_cast<wchar_t>(u + 1);
    }
    return c;
}

int CompareNoCase(std::wstring_view a, std::wstring_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned values, because wchar_t is signed on some platforms.
        uint32_t x = static_cast<uint32_t>(FoldCase(a[i])), y = static_cast<uint32_t>(FoldCase(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// Other letters keep their case: 0xC4 and 0xE4 are equal to CompareNoCase but differ here.
int CompareNoCaseAZ(std::wstring_view a, std::wstring_view b) {
    auto fold = [](wchar_t c) -> uint32_t {
        return (c >= L'A' && c <= L'Z') ? static_cast<uint32_t>(c + 32) : static_cast<uint32_t>(c);
    };
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        uint32_t x = fold(a[i]), y = fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsNoCaseAZ(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && CompareNoCaseAZ(a, b) == 0;
}

std::wstring ToLowerFolded(std::wstring_view text) {
    std::wstring s(text);
    for (auto& c : s) c = FoldCase(c);
    return s;
}

namespace {
// Walks a wide string as the UTF-16 code units it would be written as, without building the copy.
struct Utf16Units {
    std::wstring_view s;
    size_t i = 0;
    int low = -1; // pending low surrogate
    // Gives the next unit, or false at the end. A character from 0x10000 up yields its high
    // surrogate now and leaves the low one for the next call, so low must be emptied before s is
    // read again.
    bool Next(uint32_t& unit) {
        if (low >= 0) {
            unit = static_cast<uint32_t>(low);
            low = -1;
            return true;
        }
        if (i >= s.size()) return false;
        uint32_t c = static_cast<uint32_t>(s[i++]);
        if (c > 0x10FFFF) c = 0xFFFD;
        if (c >= 0x10000) {
            c -= 0x10000;
            unit = 0xD800 + (c >> 10);
            low = static_cast<int>(0xDC00 + (c & 0x3FF));
        } else {
            unit = c;
        }
        return true;
    }
};
} // namespace

// The order differs from code point order above the surrogates: U+1F600 starts with D83D and so
// sorts before U+FF5E.
int CompareUtf16(std::wstring_view a, std::wstring_view b) {
    // Equal characters give equal units: the units are compared from the first character that differs.
    const size_t common = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < common && a[i] == b[i]) ++i;
    if (i == common) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    Utf16Units x{a.substr(i)}, y{b.substr(i)};
    for (;;) {
        uint32_t u = 0, v = 0;
        bool hasU = x.Next(u), hasV = y.Next(v);
        if (!hasU || !hasV) return hasU == hasV ? 0 : (hasU ? 1 : -1);
        if (u != v) return u < v ? -1 : 1;
    }
}

namespace {
// Locale-independent strtod over ASCII: white space, sign, digits, fraction, exponent.
double ParseDouble(const char* s) {
    char* end = nullptr;
    // strtod honours LC_NUMERIC; the program never changes it, but be sure by using the "C" locale object.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    double v = cLocale ? strtod_l(s, &end, cLocale) : std::strtod(s, &end);
    if (end == s) return 0.0;
    return v;
}

// Stopping at the first non-ASCII character loses nothing, since it would end a number anyway; 512
// characters bound the copy.
std::string AsciiPrefix(std::wstring_view text) {
    std::string s;
    s.reserve(std::min<size_t>(text.size(), 128));
    for (wchar_t c : text) {
        if (static_cast<uint32_t>(c) >= 0x80) break;
        s += static_cast<char>(c);
        if (s.size() >= 512) break;
    }
    return s;
}
} // namespace

double AToF(std::string_view text) {
    std::string s(text.substr(0, std::min<size_t>(text.size(), 512)));
    // Only decimal forms: hexadecimal floats, "inf" and "nan" read as what precedes them, like _wtof.
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    // Cuts after the zero, so "0x1F" is parsed as "0" and not as 31.
    if (j + 1 < s.size() && s[j] == '0' && (s[j + 1] == 'x' || s[j + 1] == 'X')) s.resize(j + 1);
    // Keeps "inf" and "nan" away from strtod, which would accept them.
    if (j < s.size() && !(s[j] >= '0' && s[j] <= '9') && s[j] != '.') return 0.0;
    return ParseDouble(s.c_str());
}

int AToI(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
    long long v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + (text[i] - '0');
        // Held at 0x80000000, one past the largest int, so long digit runs can't overflow and
        // -2147483648 stays reachable. 3000000000 is held at 2147483648, and the last test lowers
        // it to 2147483647.
        if (v > 0x80000000LL) v = 0x80000000LL;
        ++i;
    }
    if (neg) v = -v;
    if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
    return static_cast<int>(v);
}

double WToF(std::wstring_view text) {
    return AToF(AsciiPrefix(text));
}
int WToI(std::wstring_view text) {
    return AToI(AsciiPrefix(text));
}

std::wstring IToW(int value) {
    return std::to_wstring(value);
}

} // namespace kvrcore
