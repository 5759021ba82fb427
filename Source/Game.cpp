#include "Game.h"

#include <charconv>
#include <cstdio>
#include <cwchar>
#include <string>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Platform/Ini.h"
#include "Platform/Platform.h"
#include "WinMain.h"

namespace {
bool Empty(const wchar_t* path) {
    return !path || !*path;
}
} // namespace

wchar_t* CGame::GetIniPath(wchar_t* out) {
    if (!out) return out;
    out[0] = 0;
    if (g_userDataDir.empty() || g_iniName.empty()) return out;
    std::wstring path = kvrcore::FormatW(L"%s\\%s", g_userDataDir.c_str(), g_iniName.c_str());
    // A cut path would name another file; better no settings for this run than a file somewhere else.
    if (path.size() >= kIniPathUnits) {
        KVR_LOG_ERROR(L"Settings file path is too long: %s", path.c_str());
        return out;
    }
    std::wmemcpy(out, path.c_str(), path.size() + 1);
    if (!kvrplatform::PathExists(path)) {
        if (std::FILE* f = std::fopen(kvrplatform::ResolveCase(path).c_str(), "ab")) std::fclose(f);
    }
    return out;
}

int CGame::ReadIniInt(const wchar_t* path, const wchar_t* section, const wchar_t* key, int def) {
    if (Empty(path)) return 0;
    return kvrplatform::GetPrivateProfileIntW(section, key, def, path);
}

float CGame::ReadIniFloat(const wchar_t* path, const wchar_t* section, const wchar_t* key, float def) {
    if (Empty(path)) return 0.0f;
    wchar_t text[260];
    kvrplatform::GetPrivateProfileStringW(section, key, L"", text, 260, path);
    if (!text[0]) return def;
    return static_cast<float>(kvrcore::WToF(text));
}

void CGame::ReadIniString(const wchar_t* path, const wchar_t* section, const wchar_t* key, wchar_t* out,
                          const wchar_t* def) {
    if (Empty(path) || !out) return;
    wchar_t text[kIniStringUnits];
    kvrplatform::GetPrivateProfileStringW(section, key, def, text, kIniStringUnits, path);
    std::wmemcpy(out, text, std::wcslen(text) + 1);
}

int CGame::WriteIniInt(const wchar_t* path, const wchar_t* section, const wchar_t* key, int value) {
    if (Empty(path)) return 0;
    return kvrplatform::WritePrivateProfileStringW(section, key, kvrcore::IToW(value).c_str(), path);
}

int CGame::WriteIniFloat(const wchar_t* path, const wchar_t* section, const wchar_t* key, float value) {
    if (Empty(path)) return 0;
    // "%f" of the value promoted to double, independent of the process locale.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 6);
    std::wstring text(buf, r.ec == std::errc() ? r.ptr : buf);
    return kvrplatform::WritePrivateProfileStringW(section, key, text.c_str(), path);
}

int CGame::WriteIniString(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                          const wchar_t* text) {
    if (Empty(path)) return 0;
    return kvrplatform::WritePrivateProfileStringW(section, key, text, path);
}
