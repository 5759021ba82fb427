#pragma once
// The game controller. The settings file "game.ini" is read and written through its static helpers.
#include <cstddef>

class CGame {
public:
    // Units of the settings path buffer given to GetIniPath.
    static constexpr size_t kIniPathUnits = 260;
    // Units of the text read by ReadIniString (the output holds at least this many).
    static constexpr size_t kIniStringUnits = 200;

    // Fills out (kIniPathUnits units) with g_userDataDir "\" g_iniName and creates the file when it does not
    // exist. The path is empty when either part is empty or the whole does not fit, so the helpers below
    // then do nothing. Returns out.
    static wchar_t* GetIniPath(wchar_t* out);

    // 0 when the path is empty.
    static int ReadIniInt(const wchar_t* path, const wchar_t* section, const wchar_t* key, int def);
    // An absent or empty value gives def; else the text as _wtof reads it. 0 when the path is empty.
    static float ReadIniFloat(const wchar_t* path, const wchar_t* section, const wchar_t* key, float def);
    // Copies the value (or def) into out, cut to kIniStringUnits - 1 units. Nothing when the path is empty.
    static void ReadIniString(const wchar_t* path, const wchar_t* section, const wchar_t* key, wchar_t* out,
                              const wchar_t* def);

    // Nonzero on success; 0 when the path is empty or the write failed.
    static int WriteIniInt(const wchar_t* path, const wchar_t* section, const wchar_t* key, int value);
    // Written like "%f" (six places, "C" locale).
    static int WriteIniFloat(const wchar_t* path, const wchar_t* section, const wchar_t* key, float value);
    static int WriteIniString(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                              const wchar_t* text);
};
