#include "Profiles/ProfileManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Platform/Platform.h"
#include "Profiles/ProfileFileName.h"
#include "Profiles/SaveIo.h"
#include "WinMain.h"


namespace {
const wchar_t kDatExt[] = L".dat";
const wchar_t kSavExt[] = L".sav";
constexpr int kMaxVariants = 1000;

std::wstring TrimSpaces(const std::wstring& s) {
    size_t b = s.find_first_not_of(L' ');
    if (b == std::wstring::npos) return {};
    size_t e = s.find_last_not_of(L' ');
    return s.substr(b, e - b + 1);
}

// Exactly this name, no case resolution: a file of another letter case is another player's.
bool FileExists(const std::wstring& path, struct stat* st = nullptr) {
    struct stat local;
    return ::stat(kvrplatform::NativePath(path).c_str(), st ? st : &local) == 0;
}

bool Contains(const std::vector<std::wstring>& list, const std::wstring& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Nanoseconds since the epoch of the file's last change; 0 when unknown.
long long ModifiedTime(const std::wstring& path) {
    struct stat st;
    if (!FileExists(path, &st)) return 0;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}
} // namespace

CProfileManager::CProfileManager() : m_baseFolder(g_userDataDir) {
    m_profiles.reserve(20);
}

CProfileManager::~CProfileManager() {
    WriteAll();
}

std::wstring CProfileManager::Folder(const wchar_t* sub) const {
    if (m_baseFolder.empty()) {
        KVR_LOG_ERROR(L"Profile manager: no per-user data folder is set; folder \"%s\" is not used.", sub);
        return {};
    }
    // The folder as it exists on disk (the platform layer finds folders of another letter case).
    std::wstring folder =
        kvrplatform::WidePath(kvrplatform::ResolveCase(kvrplatform::JoinPath(m_baseFolder, sub)));
    if (!kvrplatform::IsDirectory(folder) && !kvrplatform::CreateDirs(folder)) {
        KVR_LOG_ERROR(L"Profile manager: cannot create folder \"%s\".", folder.c_str());
        return {};
    }
    return folder;
}

int CProfileManager::Load() {
    LoadAll();
    return 1;
}

void CProfileManager::LoadAll() {
    m_profiles.clear();
    m_files.clear();
    if (m_baseFolder.empty()) {
        Folder(L"Users");
        return;
    }
    if (!kvrplatform::IsDirectory(kvrplatform::JoinPath(m_baseFolder, L"Users"))) {
        Folder(L"Users");
        return;
    }
    const std::wstring users = Folder(L"Users");
    // A save killed mid-write leaves its temporary file; nothing else will ever remove it.
    if (const int stale = kvrplatform::RemoveStaleTempFiles(users, kDatExt))
        KVR_LOG_WARNING(L"Profile folder \"%s\": %d unfinished temporary files of earlier saves removed.",
                        users.c_str(), stale);
    std::vector<long long> times;
    for (const std::wstring& fileName : kvrplatform::ListFiles(users, kDatExt)) {
        const std::wstring path = kvrplatform::JoinPath(users, fileName);
        std::FILE* f = std::fopen(kvrplatform::NativePath(path).c_str(), "rb");
        if (!f) {
            KVR_LOG_WARNING(L"Profile file \"%s\" cannot be opened; it is left out.", path.c_str());
            continue;
        }
        CPlayerProfile profile;
        bool ok = profile.Read(f);
        std::fclose(f);
        if (!ok) {
            KVR_LOG_WARNING(L"Profile file \"%s\" is damaged or of another version; it is left out and kept.",
                            path.c_str());
            continue;
        }
        const long long time = ModifiedTime(path);
        int index = IndexOf(profile.name);
        if (index < 0) {
            m_profiles.push_back(std::move(profile));
            m_files.push_back({fileName});
            times.push_back(time);
            continue;
        }
        // One player in several files: the most recently written one is the player's state.
        const size_t i = static_cast<size_t>(index);
        KVR_LOG_WARNING(
            L"Profile files \"%s\" and \"%s\" hold the same player \"%s\"; the newer one is used and "
            L"the other is removed at the player's next save.",
            m_files[i].back().c_str(), fileName.c_str(), profile.name.c_str());
        if (time > times[i]) {
            m_profiles[i] = std::move(profile);
            times[i] = time;
        }
        m_files[i].push_back(fileName);
    }
}

int CProfileManager::IndexOf(const std::wstring& name) const {
    // Entries hold stored names: a name is looked up as its file would give it back.
    const std::wstring stored = profilefile::StoredName(name);
    for (size_t i = 0; i < m_profiles.size(); ++i)
        if (kvrcore::EqualsNoCaseAZ(m_profiles[i].name, stored)) return static_cast<int>(i);
    return -1;
}

void CProfileManager::GetNames(std::vector<std::wstring>& names) const {
    names.clear();
    for (const auto& p : m_profiles) names.push_back(p.name);
}

int CProfileManager::FindUser(const std::wstring& name, CPlayerProfile& out) const {
    int index = IndexOf(name);
    if (index >= 0) out = m_profiles[static_cast<size_t>(index)];
    return index;
}

int CProfileManager::SelectUser(int index, CPlayerProfile& out) const {
    if (index < 0 || index >= GetCount()) return 0;
    out = m_profiles[static_cast<size_t>(index)];
    return 1;
}

int CProfileManager::IsNameUsed(const std::wstring& name) const {
    const std::wstring wanted = TrimSpaces(profilefile::StoredName(name));
    for (const auto& p : m_profiles)
        if (kvrcore::EqualsNoCaseAZ(TrimSpaces(p.name), wanted)) return 1;
    return 0;
}

void CProfileManager::SaveUser(const CPlayerProfile& profile) {
    if (profilefile::StoredName(profile.name).empty()) return;
    int index = IndexOf(profile.name);
    if (index >= 0) {
        m_profiles[static_cast<size_t>(index)] = profile;
        m_profiles[static_cast<size_t>(index)].name = profilefile::StoredName(profile.name);
    } else {
        Add(profile);
        index = GetCount() - 1;
    }
    WriteProfileFile(m_profiles[static_cast<size_t>(index)], index);
}

int CProfileManager::Add(const CPlayerProfile& profile) {
    m_profiles.push_back(profile);
    // The player is named as its file will store it (cut to the field, cut at a zero, lone surrogates
    // replaced), so two names that the file cannot tell apart are one player from the start.
    m_profiles.back().name = profilefile::StoredName(m_profiles.back().name);
    m_files.emplace_back();
    DeleteFiles(m_profiles.back()); // profile may have been an entry of the list, moved by the push
    return 1;
}

void CProfileManager::WriteUser(const CPlayerProfile& profile) {
    if (profile.name.empty()) return;
    WriteProfileFile(profile, IndexOf(profile.name));
}

void CProfileManager::WriteAll() {
    for (size_t i = 0; i < m_profiles.size(); ++i) {
        // Lookups and saves always reach the first entry of a name; a later one holds a stale copy.
        if (IndexOf(m_profiles[i].name) != static_cast<int>(i)) continue;
        WriteProfileFile(m_profiles[i], static_cast<int>(i));
    }
}

void CProfileManager::DeleteFiles(const CPlayerProfile& profile) {
    if (m_baseFolder.empty()) return;
    if (!kvrplatform::IsDirectory(kvrplatform::JoinPath(m_baseFolder, L"Save"))) {
        Folder(L"Save");
        return;
    }
    const std::wstring save = Folder(L"Save");
    if (save.empty() || profile.name.empty()) return;
    kvrplatform::RemoveFile(kvrplatform::JoinPath(save, profilefile::FileNameFor(profile.name, kSavExt)));
}

void CProfileManager::DeleteUser(const std::wstring& name) {
    const int index = IndexOf(name);
    if (index < 0) return;
    const size_t i = static_cast<size_t>(index);
    DeleteFiles(m_profiles[i]);
    const std::wstring users = Folder(L"Users");
    if (!users.empty()) {
        for (const auto& fileName : m_files[i])
            kvrplatform::RemoveFile(kvrplatform::JoinPath(users, fileName));
        // "<name>.dat" even when this player was loaded from another file; a shortened name's file is only
        // removed when known to be this player's, as another file may sit at its first variant.
        const std::wstring& stored = m_profiles[i].name;
        const std::wstring own = profilefile::FileNameFor(stored, kDatExt);
        if (!profilefile::IsShortened(stored, kDatExt) && !IsOwnedByOther(own, index, stored))
            kvrplatform::RemoveFile(kvrplatform::JoinPath(users, own));
    }
    m_profiles.erase(m_profiles.begin() + index);
    m_files.erase(m_files.begin() + index);
}

bool CProfileManager::IsOwnedByOther(const std::wstring& fileName, int index,
                                     const std::wstring& playerName) const {
    for (size_t j = 0; j < m_files.size(); ++j) {
        if (static_cast<int>(j) == index || kvrcore::EqualsNoCaseAZ(m_profiles[j].name, playerName)) continue;
        if (Contains(m_files[j], fileName)) return true;
    }
    return false;
}

std::wstring CProfileManager::ChooseFileName(const CPlayerProfile& profile, int index,
                                             const std::wstring& users) const {
    if (!profilefile::IsShortened(profile.name, kDatExt))
        return profilefile::FileNameFor(profile.name, kDatExt);
    // A shortened name could meet another long name with the same start and hash: take the first variant
    // that is this player's own file or free, never a file that holds someone else.
    for (int variant = 0; variant < kMaxVariants; ++variant) {
        std::wstring candidate = profilefile::FileNameFor(profile.name, kDatExt, variant);
        if (index >= 0 && Contains(m_files[static_cast<size_t>(index)], candidate)) return candidate;
        if (IsOwnedByOther(candidate, index, profile.name)) continue;
        if (FileExists(kvrplatform::JoinPath(users, candidate))) {
            bool known = false;
            for (const auto& files : m_files) known = known || Contains(files, candidate);
            if (!known) continue;
        }
        return candidate;
    }
    return {};
}

bool CProfileManager::WriteProfileFile(const CPlayerProfile& profile, int index) {
    if (profile.name.empty()) return false;
    const std::wstring users = Folder(L"Users");
    if (users.empty()) return false;

    const std::wstring fileName = ChooseFileName(profile, index, users);
    if (fileName.empty()) {
        KVR_LOG_ERROR(L"Profile of \"%s\" cannot be written: no free file name.", profile.name.c_str());
        return false;
    }
    // A player loaded from a file that bears this name (a renamed file) first moves to a file of its own.
    m_writing.push_back(index);
    for (size_t j = 0; j < m_files.size(); ++j) {
        if (static_cast<int>(j) == index || !Contains(m_files[j], fileName)) continue;
        auto& files = m_files[j];
        bool samePlayer = kvrcore::EqualsNoCaseAZ(m_profiles[j].name, profile.name);
        bool pending = std::find(m_writing.begin(), m_writing.end(), static_cast<int>(j)) != m_writing.end();
        if (samePlayer || pending) {
            files.erase(std::find(files.begin(), files.end(), fileName));
        } else if (!WriteProfileFile(m_profiles[j], static_cast<int>(j)) || Contains(m_files[j], fileName)) {
            m_writing.pop_back();
            KVR_LOG_ERROR(L"Profile of \"%s\" is not written: file \"%s\" still holds player \"%s\".",
                          profile.name.c_str(), fileName.c_str(), m_profiles[j].name.c_str());
            return false;
        }
    }
    m_writing.pop_back();

    // The whole file is built in memory (after the moves above, which write files of their own) and goes to
    // disk with one write.
    saveio::CSaveWriter& bytes = saveio::ThreadWriter();
    bytes.Clear();
    if (!profile.Write(bytes)) {
        KVR_LOG_ERROR(L"Profile of \"%s\" cannot be written: a field does not fit the file.",
                      profile.name.c_str());
        return false;
    }
    const std::wstring path = kvrplatform::JoinPath(users, fileName);
    if (!kvrplatform::WriteFileAtomic(path, bytes.Data(), bytes.Size())) {
        KVR_LOG_ERROR(L"Profile file \"%s\" cannot be written; the previous file is kept.", path.c_str());
        return false;
    }
    if (index >= 0) {
        // The new file is complete: the player's other files (old letter case, duplicates) go.
        auto& files = m_files[static_cast<size_t>(index)];
        for (const auto& old : files)
            if (old != fileName) kvrplatform::RemoveFile(kvrplatform::JoinPath(users, old));
        files.assign(1, fileName);
    }
    return true;
}
