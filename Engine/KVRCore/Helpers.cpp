/*
 * Provides random, rounding, matrix-reset and text-splitting helpers. SplitPath finds the
 * boundaries between the parts of a path and lets CopyCut write each one; SplitPathW runs it on
 * local buffers and joins the four parts into two.
 */
#include "KVRCore/Helpers.h"

#include <cmath>
#include <cwchar>

#include "KVRCore/Random.h"

float RandomFloat01() {
    return static_cast<float>(kvrcore::GameRandom().Rand()) / 32767.0f;
}

float RoundToNearest(float value) {
    // Truncation goes toward zero, so frac carries the sign of value: -2.6 gives t = -2 and frac =
    // -0.6, which steps away from zero to -3.
    float t = std::trunc(value);
    float frac = value - t;
    if (std::fabs(frac) <= 0.5f) return t;
    return value > 0 ? t + 1.0f : t - 1.0f;
}

void ZeroMatrix(kvrmath::Mat4<float>& m) {
    m = kvrmath::Mat4<float>::Zero();
}

void SetIdentityMatrix(kvrmath::Mat4<float>& m) {
    m = kvrmath::Mat4<float>::Identity();
}

namespace {
void CopyCut(wchar_t* out, const wchar_t* begin, const wchar_t* end) {
    if (!out) return;
    size_t n = static_cast<size_t>(end - begin);
    // One unit stays free for the terminator, so at most 259 units of text are copied.
    if (n > MAX_PATH_UNITS - 1) n = MAX_PATH_UNITS - 1;
    std::wmemcpy(out, begin, n);
    out[n] = 0;
}
} // namespace

void SplitPath(const wchar_t* path, wchar_t* drive, wchar_t* folder, wchar_t* name, wchar_t* ext) {
    if (!path) path = L"";
    const wchar_t* p = path;
    const wchar_t* end = path + std::wcslen(path);
    const wchar_t* driveEnd = p;
    if (end - p >= 2 && p[1] == L':') driveEnd = p + 2;
    CopyCut(drive, p, driveEnd);
    const wchar_t* lastSep = nullptr;
    // The search begins after the drive, so C:name gives an empty folder rather than losing the
    // drive.
    for (const wchar_t* q = driveEnd; q < end; ++q)
        if (*q == L'\\' || *q == L'/') lastSep = q;
    const wchar_t* nameBegin = lastSep ? lastSep + 1 : driveEnd;
    CopyCut(folder, driveEnd, nameBegin);
    const wchar_t* dot = nullptr;
    // Dots in folder names don't count: a.b\c has no extension, while x.tar.gz gives x.tar and
    // .gz.
    for (const wchar_t* q = nameBegin; q < end; ++q)
        if (*q == L'.') dot = q;
    const wchar_t* nameEnd = dot ? dot : end;
    CopyCut(name, nameBegin, nameEnd);
    CopyCut(ext, nameEnd, end);
}

void SplitPathW(const wchar_t* path, wchar_t* folderOut, wchar_t* fileOut) {
    wchar_t drive[MAX_PATH_UNITS], dir[MAX_PATH_UNITS], name[MAX_PATH_UNITS], ext[MAX_PATH_UNITS];
    SplitPath(path, drive, dir, name, ext);
    if (folderOut) {
        std::wstring f = std::wstring(drive) + dir;
        CopyCut(folderOut, f.data(), f.data() + f.size());
    }
    if (fileOut) {
        std::wstring f = std::wstring(name) + ext;
        CopyCut(fileOut, f.data(), f.data() + f.size());
    }
}

void SplitString(const std::wstring& text, const std::wstring& separators, std::vector<std::wstring>& out) {
    out.clear();
    if (text.empty()) return;
    auto isSep = [&](wchar_t c) { return separators.find(c) != std::wstring::npos; };
    size_t i = 0, n = text.size();
    while (i < n) {
        while (i < n && isSep(text[i])) ++i;
        size_t start = i;
        while (i < n && !isSep(text[i])) ++i;
        // After trailing separators start equals n, which gives the empty last part: "a,b,"
        // becomes a, b and an empty string.
        out.emplace_back(text.substr(start, i - start));
    }
}
