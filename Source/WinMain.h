#pragma once
// Process entry and the process-wide values it sets up: working folder, per-user data folder, logs.
#include <string>

// 1 from the start of WinMain until the frame loop is entered.
extern int& g_startup;
// The per-user data folder, without a trailing separator.
extern std::wstring& g_userDataDir;
// The working folder after the check for the configuration file.
extern std::wstring& g_startDir;
// The window title used when no title text is found.
extern std::wstring& g_defaultTitle;
// The settings file name ("game.ini").
extern std::wstring& g_iniName;

// The maker's folder inside the per-user application-data folder.
extern const wchar_t* const kMakerFolderName;
// The configuration file, relative to the working folder.
extern const wchar_t* const kConfigFileName;

// Whether a configured save folder name names a folder inside the maker's folder: relative, without a drive,
// without ".." components. An empty name is inside (it names the maker's folder itself).
bool IsSaveDirInside(const std::wstring& saveDir);

// When the configuration file cannot be found from the working folder, the program's own folder becomes the
// working folder. Returns the working folder.
std::wstring SelectStartDir();

struct SUserDataDir {
    std::wstring path;
    bool saveDirRefused = false; // the save folder name would leave the maker's folder; the default is used
};
// appDataDir + maker's folder [+ saveDir], each level (appDataDir too) created when missing. Existing levels
// letter case.
SUserDataDir BuildUserDataDir(const std::wstring& appDataDir, const std::wstring& saveDir);

int WinMain();
