#pragma once
// A wide printf-style format checked against its arguments when the program is compiled.
//
// `CWideFormat<Args...>` is built only from a constant format (a literal); its constructor walks the format and
// compares each conversion with the type of the argument that it consumes. A mismatch stops the build with an
// error naming one of the FormatError_... functions below, for example
//   call to non-'constexpr' function 'void kvrcore::FormatError_PercentS_NeedsWideString()'
// Conversions follow the Windows meaning of wide formats: %s and %c take wide arguments (wchar_t*, wchar_t),
// %hs/%S and %hc/%C narrow ones; %ls/%ws are wide too. A text known only at run time is logged as L"%s", text.
#include <cstddef>
#include <type_traits>

namespace kvrcore {

// Each is called only from the check below when a format is wrong: the compiler reports its name.
void FormatError_PercentS_NeedsWideString();     // %s, %ls, %ws: const wchar_t* (std::wstring: .c_str())
void FormatError_PercentHs_NeedsNarrowString();  // %hs, %S: const char*
void FormatError_PercentD_NeedsIntOrSmaller();   // %d %i %u %x %X %o %c without a length: int-sized integer
void FormatError_PercentLd_Needs64BitInteger();  // %ld %lld %zu %I64d %jd %td: long, long long, size_t
void FormatError_PercentF_NeedsFloatingPoint();  // %f %e %g %a: float or double
void FormatError_PercentLf_NeedsLongDouble();    // %Lf: long double
void FormatError_PercentP_NeedsPointer();        // %p: a pointer
void FormatError_PercentN_NotAllowed();          // %n writes memory: never
void FormatError_UnknownConversion();
void FormatError_StarNeedsInt();                 // a '*' width or precision: int
void FormatError_TooFewArguments();
void FormatError_TooManyArguments();
void FormatError_ArgumentNotPrintable();         // a class, array of non-characters, member pointer, ...

namespace wideformat {

enum class EArg { Int, Int64, Double, LongDouble, WideString, NarrowString, Pointer, Bad };

template <class T> constexpr EArg ArgOf() {
    using D = std::remove_cv_t<std::decay_t<T>>;
    if constexpr (std::is_same_v<D, const wchar_t*> || std::is_same_v<D, wchar_t*>) return EArg::WideString;
    else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) return EArg::NarrowString;
    else if constexpr (std::is_pointer_v<D> || std::is_null_pointer_v<D>) return EArg::Pointer;
    else if constexpr (std::is_same_v<D, long double>) return EArg::LongDouble;
    else if constexpr (std::is_floating_point_v<D>) return EArg::Double;
    else if constexpr (std::is_integral_v<D> || (std::is_enum_v<D> && std::is_convertible_v<D, int>)) {
        if constexpr (sizeof(D) <= sizeof(int)) return EArg::Int;
        else if constexpr (sizeof(D) == 8) return EArg::Int64;
        else return EArg::Bad;
    } else {
        return EArg::Bad;
    }
}

constexpr bool Has(const wchar_t* set, wchar_t c) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

// What a conversion expects, from its length modifiers and letter.
constexpr EArg Expected(bool h, int l, bool big, bool wide64, wchar_t conv) {
    if (conv == L's') return h ? EArg::NarrowString : EArg::WideString;
    if (conv == L'S') return l ? EArg::WideString : EArg::NarrowString;
    if (conv == L'c' || conv == L'C') return EArg::Int;
    if (conv == L'p') return EArg::Pointer;
    if (Has(L"fFeEgGaA", conv)) return big ? EArg::LongDouble : EArg::Double;
    if (Has(L"diouxX", conv)) return (l || wide64) ? EArg::Int64 : EArg::Int;
    return EArg::Bad;
}

constexpr void Mismatch(EArg expected) {
    switch (expected) {
    case EArg::WideString:
        FormatError_PercentS_NeedsWideString();
        break;
    case EArg::NarrowString:
        FormatError_PercentHs_NeedsNarrowString();
        break;
    case EArg::Int:
        FormatError_PercentD_NeedsIntOrSmaller();
        break;
    case EArg::Int64:
        FormatError_PercentLd_Needs64BitInteger();
        break;
    case EArg::Double:
        FormatError_PercentF_NeedsFloatingPoint();
        break;
    case EArg::LongDouble:
        FormatError_PercentLf_NeedsLongDouble();
        break;
    case EArg::Pointer:
        FormatError_PercentP_NeedsPointer();
        break;
    default:
        FormatError_UnknownConversion();
    }
}

constexpr bool Fits(EArg expected, EArg given) {
    if (expected == given) return true;
    // A narrow or wide text may be printed as %p.
    return expected == EArg::Pointer && (given == EArg::WideString || given == EArg::NarrowString);
}

// The next argument is one of the expected kind.
constexpr void Take(const EArg* given, size_t count, size_t& next, EArg expected) {
    if (next >= count) FormatError_TooFewArguments();
    else if (!Fits(expected, given[next])) Mismatch(expected);
    ++next;
}

template <class... Args> constexpr void Check(const wchar_t* f) {
    constexpr size_t count = sizeof...(Args);
    constexpr EArg given[count + 1] = {ArgOf<Args>()..., EArg::Bad};
    for (size_t i = 0; i < count; ++i)
        if (given[i] == EArg::Bad) FormatError_ArgumentNotPrintable();
    size_t next = 0;
    const wchar_t* p = f;
    while (*p) {
        if (*p++ != L'%') continue;
        if (*p == L'%') {
            ++p;
            continue;
        }
        while (*p && Has(L"-+ #0", *p)) ++p;
        if (*p == L'*') {
            if (next >= count || given[next] != EArg::Int) FormatError_StarNeedsInt();
            ++next;
            ++p;
        }
        while (*p >= L'0' && *p <= L'9') ++p;
        if (*p == L'.') {
            ++p;
            if (*p == L'*') {
                if (next >= count || given[next] != EArg::Int) FormatError_StarNeedsInt();
                ++next;
                ++p;
            }
            while (*p >= L'0' && *p <= L'9') ++p;
        }
        bool h = false, big = false, wide64 = false;
        int l = 0;
        for (;;) {
            if (*p == L'h') {
                h = true;
                ++p;
            } else if (*p == L'l' || *p == L'w') {
                ++l;
                ++p;
            } else if (*p == L'I' && p[1] == L'6' && p[2] == L'4') {
                wide64 = true;
                p += 3;
            } else if (*p == L'z' || *p == L'j' || *p == L't' || *p == L'q') {
                wide64 = true;
                ++p;
            } else if (*p == L'L') {
                big = true;
                ++p;
            } else {
                break;
            }
        }
        wchar_t conv = *p;
        if (!conv) {
            FormatError_UnknownConversion();
            return;
        }
        ++p;
        if (conv == L'n') {
            FormatError_PercentN_NotAllowed();
            continue;
        }
        // %ls and %lc are wide whatever the letter's case; 'l' on a number widens it to 64 bits.
        if ((conv == L's' || conv == L'c') && l) {
            Take(given, count, next, conv == L's' ? EArg::WideString : EArg::Int);
            continue;
        }
        EArg expected = Expected(h, l, big, wide64, conv);
        if (expected == EArg::Bad) {
            FormatError_UnknownConversion();
            continue;
        }
        Take(given, count, next, expected);
    }
    if (next < count) FormatError_TooManyArguments();
}

} // namespace wideformat

template <class... Args> struct CWideFormat {
    const wchar_t* text;
    consteval CWideFormat(const wchar_t* format) : text(format) { wideformat::Check<Args...>(format); }
};

// The format type of a call with these arguments (the arguments alone decide Args).
template <class... Args> using WideFormat = CWideFormat<std::type_identity_t<std::decay_t<Args>>...>;

} // namespace kvrcore
