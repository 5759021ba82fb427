#pragma once
// Wide text: conversions at the file boundary (UTF-8, UTF-16), Windows-style formatting and comparisons.
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#include "KVRCore/WideFormat.h"

namespace kvrcore {

std::string WideToUtf8(std::wstring_view text);
// Malformed UTF-8 becomes U+FFFD; never fails.
std::wstring Utf8ToWide(std::string_view text);
std::u16string WideToUtf16(std::wstring_view text);
// Unpaired surrogates become U+FFFD.
std::wstring Utf16ToWide(std::u16string_view text);
// Number of UTF-16 code units the text takes.
size_t Utf16Length(std::wstring_view text);

// printf-style formatting with the Windows meaning of wide formats: %s and %c take wide arguments,
// %hs and %hc narrow ones. Numbers use the "C" locale. The format is checked against the arguments when the
// program is compiled (KVRCore/WideFormat.h).
std::wstring VFormatW(const wchar_t* fmt, va_list args);
// Unchecked forms behind the checked ones (and the formatter's own tests of run-time formats).
std::wstring FormatWUnchecked(const wchar_t* fmt, ...);
int SwPrintfUnchecked(wchar_t* buffer, size_t count, const wchar_t* fmt, ...);

template <class... Args> std::wstring FormatW(WideFormat<Args...> fmt, Args... args) {
    return FormatWUnchecked(fmt.text, args...);
}
// Bounded form: writes at most count - 1 units and a zero; a longer result is cut, never overrun.
// Returns the number of units written.
template <class... Args> int SwPrintf(wchar_t* buffer, size_t count, WideFormat<Args...> fmt, Args... args) {
    return SwPrintfUnchecked(buffer, count, fmt.text, args...);
}

// Simple case folding (Latin, Greek, Cyrillic) for name look-ups that ignore case.
wchar_t FoldCase(wchar_t c);
int CompareNoCase(std::wstring_view a, std::wstring_view b);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
// Folds only the letters A to Z.
int CompareNoCaseAZ(std::wstring_view a, std::wstring_view b);
bool EqualsNoCaseAZ(std::wstring_view a, std::wstring_view b);
std::wstring ToLowerFolded(std::wstring_view text);

struct NoCaseLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const { return CompareNoCase(a, b) < 0; }
};

// Ordering of maps whose order is written to disk: UTF-16 code units.
int CompareUtf16(std::wstring_view a, std::wstring_view b);
struct Utf16Less {
    bool operator()(const std::wstring& a, const std::wstring& b) const { return CompareUtf16(a, b) < 0; }
};

// _wtof / _wtoi: leading white space, optional sign, the longest numeric prefix; 0 for text. "C" locale.
double WToF(std::wstring_view text);
int WToI(std::wstring_view text);
double AToF(std::string_view text);
int AToI(std::string_view text);
std::wstring IToW(int value);

} // namespace kvrcore
