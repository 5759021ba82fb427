/*
 * Turns a player name into a file name: the name is cut to its stored form, escaped character by
 * character, and used whole if it fits the byte limit together with the extension. Otherwise a
 * prefix and a hash stand in for it. StoredName runs first, so names that are stored alike give
 * the same file name.
 */
#include "Profiles/ProfileFileName.h"

#include <cstdint>

#include "KVRCore/Text.h"
#include "Profiles/SaveIo.h"

namespace profilefile {

namespace {
// Stored names hold no surrogate halves and nothing above U+10FFFF, so only these need escaping.
bool IsUnsafe(uint32_t c) {
    if (c < 0x20 || c == 0x7F) return true;
    switch (c) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
    // Were '%' left alone, the names "a/b" and "a%2Fb" would both become "a%2Fb".
    case '%':
        return true;
    default:
        return false;
    }
}

const wchar_t kHex[] = L"0123456789ABCDEF";

void AppendHex(std::wstring& out, uint64_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i) out += kHex[(value >> (4 * i)) & 0xF];
}

// The encoded form of one character: itself, or "%XX".
std::wstring Piece(wchar_t wc) {
    uint32_t c = static_cast<uint32_t>(wc);
    if (!IsUnsafe(c)) return std::wstring(1, wc);
    std::wstring out = L"%";
    // Two digits are enough, as IsUnsafe picks nothing above 0x7F: '/' is 0x2F and gives "%2F".
    AppendHex(out, c, 2);
    return out;
}

size_t Utf8Bytes(const std::wstring& s) {
    size_t n = 0;
    for (wchar_t wc : s) {
        uint32_t c = static_cast<uint32_t>(wc);
        n += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    return n;
}

std::wstring Encode(const std::wstring& name) {
    std::wstring out;
    for (wchar_t c : name) out += Piece(c);
    return out;
}

// FNV-1a over the UTF-16 units of the name.
uint64_t Hash(const std::wstring& name) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (char16_t u : kvrcore::WideToUtf16(name)) {
        h ^= static_cast<uint8_t>(u);
        h *= 0x100000001B3ull;
        h ^= static_cast<uint8_t>(u >> 8);
        h *= 0x100000001B3ull;
    }
    return h;
}
} // namespace

std::wstring StoredName(const std::wstring& name) {
    return saveio::FitText(name, saveio::kMaxTextUnits);
}

bool IsShortened(const std::wstring& name, const std::wstring& extension) {
    return Utf8Bytes(Encode(StoredName(name)) + extension) > kMaxFileNameBytes;
}

std::wstring FileNameFor(const std::wstring& name, const std::wstring& extension, int variant) {
    const std::wstring stored = StoredName(name);
    std::wstring encoded = Encode(stored);
    if (Utf8Bytes(encoded + extension) <= kMaxFileNameBytes) return encoded + extension;

    std::wstring suffix = L"%~";
    AppendHex(suffix, Hash(stored), 16);
    if (variant > 0) suffix += L"-" + kvrcore::IToW(variant);
    suffix += extension;
    // With ".dat" and variant 0 the suffix takes 2 + 16 + 4 = 22 bytes, which leaves 218. The
    // subtraction is unsigned, so the extension has to stay short.
    const size_t budget = kMaxFileNameBytes - Utf8Bytes(suffix);
    std::wstring prefix;
    size_t bytes = 0;
    for (wchar_t c : stored) {
        std::wstring piece = Piece(c);
        size_t n = Utf8Bytes(piece);
        // Pieces go in whole, so the cut never falls inside a "%XX".
        if (bytes + n > budget) break;
        prefix += piece;
        bytes += n;
    }
    return prefix + suffix;
}

} // namespace profilefile
