#pragma once
// Every player's profile and the profile files ("<name>.dat" in the folder "Users" of the per-user data
// folder). Lookups by name fold only the letters A to Z.
//
// Files are written whole to a temporary file and renamed over the old one. The manager remembers which
// files hold each player, so that saving a player under a new letter case, or a player found in several
// files, leaves exactly one file behind, and the last saved state is the one on disk.
#include <memory>
#include <string>
#include <vector>

#include "Profiles/PlayerProfile.h"

class CProfileManager {
public:
    CProfileManager();
    // Writes every profile once more.
    ~CProfileManager();
    CProfileManager(const CProfileManager&) = delete;
    CProfileManager& operator=(const CProfileManager&) = delete;

    // The per-user data folder that holds "Users" and "Save": g_userDataDir when the manager is made.
    void SetBaseFolder(const std::wstring& folder) { m_baseFolder = folder; }
    const std::wstring& GetBaseFolder() const { return m_baseFolder; }

    int Load();
    // Replaces the list with the profiles of the files in "Users". A damaged file is left out and left on
    // disk; of several files holding one player, the most recently written one is used.
    void LoadAll();
    int GetCount() const { return static_cast<int>(m_profiles.size()); }
    CPlayerProfile& GetProfile(int index) { return m_profiles[static_cast<size_t>(index)]; }
    void GetNames(std::vector<std::wstring>& names) const;
    // Index of the first matching profile, copied into out; -1 and out untouched when none matches.
    int FindUser(const std::wstring& name, CPlayerProfile& out) const;
    int SelectUser(int index, CPlayerProfile& out) const;
    // Compares without leading and trailing spaces.
    int IsNameUsed(const std::wstring& name) const;
    // Stores the profile in the list (overwriting the matching entry) and writes its file.
    void SaveUser(const CPlayerProfile& profile);
    // Appends a copy and deletes the player's "<name>.sav".
    int Add(const CPlayerProfile& profile);
    void WriteUser(const CPlayerProfile& profile);
    void WriteAll();
    void DeleteFiles(const CPlayerProfile& profile);
    void DeleteUser(const std::wstring& name);

    // The files in "Users" known to hold the entry's player (tests and diagnostics).
    const std::vector<std::wstring>& GetFiles(int index) const { return m_files[static_cast<size_t>(index)]; }

private:
    int IndexOf(const std::wstring& name) const;
    std::wstring Folder(const wchar_t* sub) const;
    bool IsOwnedByOther(const std::wstring& fileName, int index, const std::wstring& playerName) const;
    std::wstring ChooseFileName(const CPlayerProfile& profile, int index, const std::wstring& users) const;
    bool WriteProfileFile(const CPlayerProfile& profile, int index);

    std::vector<CPlayerProfile> m_profiles;
    // Per entry: the file names in "Users" that hold that player.
    std::vector<std::vector<std::wstring>> m_files;
    std::wstring m_baseFolder;
    // Entries whose file is being written (a write may first move another player out of its way).
    std::vector<int> m_writing;
};

// A member of g_gameContext (GameContext.h).
extern std::unique_ptr<CProfileManager>& g_profileManager;
