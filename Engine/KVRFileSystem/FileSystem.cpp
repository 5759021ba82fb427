/*
 * Turns a case-blind data name into bytes from memory, disk or a zip pack. FoldKey gives the key
 * that finds memory files and pack entries, while ResolveUnder walks the disk one component at a
 * time with cached folder listings. PhysicsFS state is process-wide, so it sits in counted
 * globals, and each acquire must be paired with a release. Changes to packs, search folders or
 * memory files raise a generation number that outside caches can compare. CFile runs the same
 * search once in Open and then stays with the source it found.
 */
#include "KVRFileSystem/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_map>

#include <physfs.h>

#include "KVRCore/Text.h"
#include "Platform/Platform.h"

namespace kvrfile {

namespace {
// A dot before the last separator belongs to a folder: "v1.2/readme" has its last dot at 2 and its
// slash at 4, so the result is empty. Otherwise the extension keeps its dot and is folded, as the
// table in KindOfName needs.
std::wstring Ext(const std::wstring& name) {
    size_t slash = name.find_last_of(L"\\/");
    size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    return kvrcore::ToLowerFolded(name.substr(dot));
}

// Folded, '/'-separated key of a relative data name, without "./" parts and duplicate separators.
std::wstring FoldKey(const std::wstring& name) {
    // "Data\.\Tex//A.TGA" gives "data/tex/a.tga". A ".." part is kept as it is, so "a/../b" and
    // "b" are different keys.
    std::wstring out;
    size_t i = 0;
    while (i < name.size()) {
        size_t j = name.find_first_of(L"\\/", i);
        if (j == std::wstring::npos) j = name.size();
        std::wstring comp = name.substr(i, j - i);
        if (!comp.empty() && comp != L".") {
            if (!out.empty()) out += L'/';
            out += kvrcore::ToLowerFolded(comp);
        }
        i = j + 1;
    }
    return out;
}

// A leading backslash does not count: "\data\a.xml" is searched as a relative name, and its empty
// first component is skipped.
bool IsAbsolute(const std::wstring& name) {
    return !name.empty() && (name[0] == L'/');
}

// PhysicsFS is process-wide: every file system shares one initialisation and one mount per archive, counted
// so that one file system going away leaves the others' packs readable.
struct SSharedMount {
    std::string mountPoint;
    // Packs holding this mount, over all file systems; one archive inserted twice into the same
    // file system counts twice.
    int users = 0;
};
int g_physfsUsers = 0;
// Does not go back when a mount is released, so a mount point is not reused for another archive.
int g_nextMount = 0;
std::unordered_map<std::string, SSharedMount> g_mounts; // archive's canonical path -> mount

// The count rises only on success, so only a true result may be matched by ReleasePhysfs.
// PHYSFS_init fails when the library is already up, hence the check before it.
bool AcquirePhysfs() {
    if (g_physfsUsers == 0 && !PHYSFS_isInit() && !PHYSFS_init(nullptr)) return false;
    ++g_physfsUsers;
    return true;
}

// PhysicsFS stays up while an archive is mounted, so a file system has to release its mounts
// before calling this.
void ReleasePhysfs() {
    if (g_physfsUsers > 0 && --g_physfsUsers == 0 && g_mounts.empty()) PHYSFS_deinit();
}

// Mounts the archive (or shares its mount); the mount point, or empty on failure.
std::string AcquireMount(const std::string& disk) {
    auto it = g_mounts.find(disk);
    if (it == g_mounts.end()) {
        // A mount point per archive keeps equal names in two packs apart, which leaves the choice
        // between them to the pack order in FindInPacks.
        std::string point = "/pack" + std::to_string(g_nextMount++);
        if (!PHYSFS_mount(disk.c_str(), point.c_str(), 1)) return {};
        it = g_mounts.emplace(disk, SSharedMount{point, 0}).first;
    }
    ++it->second.users;
    return it->second.mountPoint;
}

// While other users remain only the count drops. The last one unmounts with the same path string
// that was mounted and erases the entry, so a later AcquireMount starts afresh.
void ReleaseMount(const std::string& disk) {
    auto it = g_mounts.find(disk);
    if (it == g_mounts.end() || --it->second.users > 0) return;
    PHYSFS_unmount(disk.c_str());
    g_mounts.erase(it);
}
} // namespace

unsigned KindOfName(const std::wstring& name) {
    static const std::unordered_map<std::wstring, unsigned> kinds = {
        {L".kvrm", PATH_MODELS},     {L".kvrt", PATH_MODELS},     {L".kvrp", PATH_MODELS},
        {L".glb", PATH_MODELS},      {L".tga", PATH_TEXTURES},    {L".jpg", PATH_TEXTURES},
        {L".jpeg", PATH_TEXTURES},   {L".png", PATH_TEXTURES},    {L".bmp", PATH_TEXTURES},
        {L".dds", PATH_TEXTURES},    {L".wav", PATH_SOUNDS},      {L".ogg", PATH_SOUNDS},
        {L".mp3", PATH_SOUNDS},      {L".flac", PATH_SOUNDS},     {L".xml", PATH_XML},
        {L".ogv", PATH_VIDEOS},      {L".avi", PATH_VIDEOS},      {L".mp4", PATH_VIDEOS},
        {L".mkv", PATH_VIDEOS},      {L".webm", PATH_VIDEOS},     {L".mpg", PATH_VIDEOS},
        {L".anim", PATH_ANIMATIONS}, {L".kvra", PATH_ANIMATIONS},
    };
    // PATH_ALL has the bit of every search folder kind set, so a file with an unknown extension is
    // looked for in all registered folders.
    auto it = kinds.find(Ext(name));
    return it == kinds.end() ? static_cast<unsigned>(PATH_ALL) : it->second;
}

struct CFileSystem::SImpl {
    struct SPack {
        std::wstring name;
        std::string disk;
        std::string mountPoint;
        std::unordered_map<std::wstring, std::string> index; // folded key -> path inside PhysicsFS
    };
    struct SPath {
        std::wstring folder;
        unsigned kind;
    };
    std::vector<SPack> packs;
    std::vector<SPath> paths;
    std::unordered_map<std::wstring, std::vector<uint8_t>> memory; // folded key -> bytes
    // Cached listings: native folder -> (folded entry name -> real entry name).
    std::unordered_map<std::string, std::unordered_map<std::wstring, std::string>> listings;
    // True once this file system holds its single share in g_physfsUsers. Release leaves it set;
    // the destructor gives the share back.
    bool physfsInit = false;
    uint64_t generation = 1;
    uint64_t reads = 0;

    // A folder is read once and kept until Refresh or Release; one that cannot be opened is cached
    // as empty. The returned reference survives later insertions, because unordered_map does not
    // move its elements.
    const std::unordered_map<std::wstring, std::string>& Listing(const std::string& folder) {
        auto it = listings.find(folder);
        if (it != listings.end()) return it->second;
        auto& map = listings[folder];
        if (DIR* d = ::opendir(folder.empty() ? "." : folder.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string n = e->d_name;
                if (n == "." || n == "..") continue;
                map.emplace(kvrcore::ToLowerFolded(kvrcore::Utf8ToWide(n)), n); // first wins
            }
            ::closedir(d);
        }
        return map;
    }

    // Resolves a relative name under a native base folder ("" = working folder) on disk, ignoring case.
    std::string ResolveUnder(const std::string& base, const std::wstring& name) {
        // With base "Data" and name "TEX\a.tga" on a disk that holds "Data/Tex/a.tga", "Data/TEX"
        // is not found, the listing of "Data" maps "tex" to "Tex", and the walk goes on from
        // "Data/Tex".
        std::string cur = base;
        size_t i = 0;
        bool any = false;
        while (i < name.size()) {
            size_t j = name.find_first_of(L"\\/", i);
            if (j == std::wstring::npos) j = name.size();
            std::wstring comp = name.substr(i, j - i);
            i = j + 1;
            if (comp.empty() || comp == L".") continue;
            std::string next;
            if (comp == L"..") {
                // Passed on literally, since Listing leaves ".." out and a lookup there would
                // fail.
                next = "..";
            } else {
                std::string exact = kvrcore::WideToUtf8(comp);
                std::string candidate = cur.empty() ? exact : cur + "/" + exact;
                struct stat st;
                // Trying the given spelling first avoids reading the folder, and finds a newly
                // added file even when the cached listing is older.
                if (::stat(candidate.c_str(), &st) == 0) {
                    next = exact;
                } else {
                    const auto& listing = Listing(cur);
                    auto it = listing.find(kvrcore::ToLowerFolded(comp));
                    if (it == listing.end()) return {};
                    next = it->second;
                }
            }
            cur = cur.empty() ? next : cur + "/" + next;
            any = true;
        }
        if (!any) return {};
        struct stat st;
        // A folder with the wanted name is no match, so FindOnDisk goes on to its next search
        // folder.
        if (::stat(cur.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
        return cur;
    }

    // An absolute name is checked on its own, without search folders. The kind mask narrows only
    // the registered folders; the working folder is tried whatever the mask.
    std::string FindOnDisk(const std::wstring& name, unsigned kindMask) {
        if (IsAbsolute(name)) {
            std::string p = kvrplatform::ResolveCase(name);
            struct stat st;
            return (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? p : std::string();
        }
        std::string p = ResolveUnder("", name);
        if (!p.empty()) return p;
        unsigned kind = KindOfName(name);
        for (const auto& path : paths) {
            // All three must share a bit: for "a.tga" the kind is 2, so a folder registered for
            // models (4) gives 4 & 2 = 0 and is skipped.
            if (!(path.kind & kind & kindMask)) continue;
            std::string base = kvrplatform::ResolveCase(path.folder);
            while (base.size() > 1 && base.back() == '/') base.pop_back();
            p = ResolveUnder(base, name);
            if (!p.empty()) return p;
        }
        return {};
    }

    // Sets inner only on a hit. The result points into packs, so it must not be kept across
    // InsertPack or Release.
    const SPack* FindInPacks(const std::wstring& name, std::string& inner) {
        std::wstring key = FoldKey(name);
        for (const auto& pack : packs) {
            auto it = pack.index.find(key);
            if (it != pack.index.end()) {
                inner = it->second;
                return &pack;
            }
        }
        return nullptr;
    }

    // Walks the mounted tree recursively, so that later lookups need one hash search per pack
    // instead of a scan.
    void IndexPack(SPack& pack, const std::string& dir) {
        char** list = PHYSFS_enumerateFiles(dir.c_str());
        if (!list) return;
        for (char** it = list; *it; ++it) {
            std::string full = dir + "/" + *it;
            PHYSFS_Stat st;
            if (!PHYSFS_stat(full.c_str(), &st)) continue;
            if (st.filetype == PHYSFS_FILETYPE_DIRECTORY) {
                IndexPack(pack, full);
            } else if (st.filetype == PHYSFS_FILETYPE_REGULAR) {
                // With mount point "/pack0", "/pack0/Data/A.tga" is cut after 7 characters to
                // "Data/A.tga", the name that callers ask for.
                std::string rel = full.substr(pack.mountPoint.size() + 1);
                // The value keeps the real spelling for PHYSFS_openRead. When two entries fold to
                // one key, the first enumerated stays.
                pack.index.emplace(FoldKey(kvrcore::Utf8ToWide(rel)), full);
            }
        }
        PHYSFS_freeList(list);
    }
};

CFileSystem::CFileSystem() : m_impl(std::make_unique<SImpl>()) {}

CFileSystem::~CFileSystem() {
    // The mounts must go first, because ReleasePhysfs shuts the library down only when none is
    // left.
    Release();
    if (m_impl->physfsInit) ReleasePhysfs();
}

CFileSystem& CFileSystem::Instance() {
    static CFileSystem fs;
    return fs;
}

// The archive has to be found on disk; a memory file cannot be mounted. The pack is added and the
// generation raised only after mounting succeeded, so a failure leaves the lookups as they were.
int CFileSystem::InsertPack(const wchar_t* name) {
    if (!name || !*name) return -1;
    std::string disk = m_impl->FindOnDisk(name, PATH_ALL);
    if (disk.empty()) return -1;
    if (!m_impl->physfsInit) {
        if (!AcquirePhysfs()) return -1;
        m_impl->physfsInit = true;
    }
    SImpl::SPack pack;
    pack.name = name;
    pack.disk = disk;
    // The canonical path is the key in g_mounts, so different spellings or links to one archive
    // share a mount. The buffer comes from malloc and is freed here.
    if (char* real = ::realpath(disk.c_str(), nullptr)) {
        pack.disk = real;
        std::free(real);
    }
    pack.mountPoint = AcquireMount(pack.disk);
    if (pack.mountPoint.empty()) return -1;
    m_impl->IndexPack(pack, pack.mountPoint);
    m_impl->packs.push_back(std::move(pack));
    ++m_impl->generation;
    return 0;
}

int CFileSystem::InsertPath(const wchar_t* path, unsigned kind) {
    if (!path || !*path) return -1;
    // The folder is registered even when the result is -1 because it does not exist.
    m_impl->paths.push_back({path, kind});
    ++m_impl->generation;
    return kvrplatform::IsDirectory(path) ? 0 : -1;
}

void CFileSystem::Release() {
    // One release per pack entry balances the AcquireMount in InsertPack, also for an archive
    // inserted twice.
    for (const auto& pack : m_impl->packs) ReleaseMount(pack.disk);
    m_impl->packs.clear();
    m_impl->paths.clear();
    m_impl->memory.clear();
    m_impl->listings.clear();
    ++m_impl->generation;
}

// The name with the folder in front is looked for in memory and on disk; packs are searched with
// the bare name.
bool CFileSystem::FileExist(const wchar_t* name, const wchar_t* folder, int, unsigned kindMask, int) {
    if (!name || !*name) return false;
    std::wstring n = name;
    if (folder && *folder) {
        std::wstring withFolder = kvrplatform::JoinPath(folder, n);
        if (m_impl->memory.count(FoldKey(withFolder)) || !m_impl->FindOnDisk(withFolder, kindMask).empty())
            return true;
    }
    if (m_impl->memory.count(FoldKey(n))) return true;
    if (!m_impl->FindOnDisk(n, kindMask).empty()) return true;
    std::string inner;
    return m_impl->FindInPacks(n, inner) != nullptr;
}

bool CFileSystem::ReadFile(const std::wstring& name, std::vector<uint8_t>& out) {
    out.clear();
    if (name.empty()) return false;
    // Counts each request with a non-empty name, whether or not the file is found.
    ++m_impl->reads;
    auto mem = m_impl->memory.find(FoldKey(name));
    if (mem != m_impl->memory.end()) {
        out = mem->second;
        return true;
    }
    std::string disk = m_impl->FindOnDisk(name, PATH_ALL);
    // The first source found decides: if reading the disk file fails, the packs are not tried.
    if (!disk.empty()) return kvrplatform::ReadWholeFile(kvrplatform::WidePath(disk), out);
    std::string inner;
    if (!m_impl->FindInPacks(name, inner)) return false;
    PHYSFS_File* f = PHYSFS_openRead(inner.c_str());
    if (!f) return false;
    PHYSFS_sint64 len = PHYSFS_fileLength(f);
    bool ok = len >= 0;
    if (ok) {
        out.resize(static_cast<size_t>(len));
        // A short read counts as failure, and out is then emptied so that no partial data reaches
        // the caller.
        ok = PHYSFS_readBytes(f, out.data(), static_cast<PHYSFS_uint64>(len)) == len;
    }
    PHYSFS_close(f);
    if (!ok) out.clear();
    return ok;
}

std::string CFileSystem::ResolveOnDisk(const std::wstring& name) {
    // A memory file hides the disk file of the same name, so no path is given that would lead to
    // other contents.
    if (m_impl->memory.count(FoldKey(name))) return {};
    return m_impl->FindOnDisk(name, PATH_ALL);
}

void CFileSystem::AddMemoryFile(const std::wstring& name, std::vector<uint8_t> data) {
    // Replaces the contents when the folded name is already there.
    m_impl->memory[FoldKey(name)] = std::move(data);
    ++m_impl->generation;
}

void CFileSystem::AddMemoryFile(const std::wstring& name, const std::string& text) {
    AddMemoryFile(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void CFileSystem::RemoveMemoryFile(const std::wstring& name) {
    m_impl->memory.erase(FoldKey(name));
    ++m_impl->generation;
}

void CFileSystem::Refresh() {
    m_impl->listings.clear();
    ++m_impl->generation;
}

uint64_t CFileSystem::GetMountGeneration() const {
    return m_impl->generation;
}

uint64_t CFileSystem::GetReadCount() const {
    return m_impl->reads;
}

std::wstring CFileSystem::ResolveName(const std::wstring& name) {
    if (name.empty()) return {};
    const std::wstring key = FoldKey(name);
    if (m_impl->memory.count(key)) return L"mem:" + key;
    std::string disk = m_impl->FindOnDisk(name, PATH_ALL);
    if (!disk.empty()) {
        // Resolves links and ".." parts, so that different routes to one file give the same
        // identity.
        if (char* real = ::realpath(disk.c_str(), nullptr)) {
            disk = real;
            std::free(real);
        }
        return L"disk:" + kvrcore::ToLowerFolded(kvrcore::Utf8ToWide(disk));
    }
    std::string inner;
    if (m_impl->FindInPacks(name, inner))
        return L"pack:" + kvrcore::ToLowerFolded(kvrcore::Utf8ToWide(inner));
    return {};
}

// ---- CFile ------------------------------------------------------------------------------------------

struct CFile::SState {
    // At most one of disk, pack and inMemory is in use. The struct does not close its handles;
    // CFile::Close does that before dropping it.
    std::FILE* disk = nullptr;
    PHYSFS_File* pack = nullptr;
    std::vector<uint8_t> memory;
    bool inMemory = false;
    uint64_t pos = 0;
    uint64_t size = 0;
};

CFile::CFile() = default;
CFile::~CFile() {
    Close();
}

bool CFile::OpenFS(const wchar_t* name) {
    return name && Open(CFileSystem::Instance(), name);
}

bool CFile::Open(CFileSystem& fs, const std::wstring& name) {
    // Closing first means that a failed open leaves the object closed, not on its former file.
    Close();
    auto st = std::make_unique<SState>();
    auto& impl = *fs.m_impl;
    auto mem = impl.memory.find(FoldKey(name));
    if (mem != impl.memory.end()) {
        // A copy, so replacing or removing the memory file later does not disturb an open reader.
        st->memory = mem->second;
        st->inMemory = true;
        st->size = st->memory.size();
    } else {
        std::string disk = impl.FindOnDisk(name, PATH_ALL);
        if (!disk.empty()) {
            st->disk = std::fopen(disk.c_str(), "rb");
            if (!st->disk) return false;
            std::fseek(st->disk, 0, SEEK_END);
            long len = std::ftell(st->disk);
            std::fseek(st->disk, 0, SEEK_SET);
            st->size = len > 0 ? static_cast<uint64_t>(len) : 0;
        } else {
            std::string inner;
            if (!impl.FindInPacks(name, inner)) return false;
            st->pack = PHYSFS_openRead(inner.c_str());
            if (!st->pack) return false;
            PHYSFS_sint64 len = PHYSFS_fileLength(st->pack);
            st->size = len > 0 ? static_cast<uint64_t>(len) : 0;
        }
    }
    m_state = std::move(st);
    return true;
}

size_t CFile::Read(void* buffer, size_t bytes) {
    if (!m_state || !buffer || bytes == 0) return 0;
    size_t n = 0;
    if (m_state->inMemory) {
        // The min keeps the unsigned subtraction from wrapping. With size 10, pos 8 and 4 bytes
        // wanted, left is 2 and 2 bytes are copied.
        uint64_t left = m_state->size - std::min(m_state->pos, m_state->size);
        n = static_cast<size_t>(std::min<uint64_t>(left, bytes));
        if (n) std::copy_n(m_state->memory.data() + m_state->pos, n, static_cast<uint8_t*>(buffer));
    } else if (m_state->disk) {
        n = std::fread(buffer, 1, bytes, m_state->disk);
    } else if (m_state->pack) {
        PHYSFS_sint64 r = PHYSFS_readBytes(m_state->pack, buffer, bytes);
        n = r > 0 ? static_cast<size_t>(r) : 0;
    }
    m_state->pos += n;
    return n;
}

bool CFile::Seek(uint64_t offset) {
    // An offset equal to the size is allowed and puts the next read at the end. The position
    // changes only after the underlying seek succeeded.
    if (!m_state || offset > m_state->size) return false;
    if (m_state->disk && std::fseek(m_state->disk, static_cast<long>(offset), SEEK_SET) != 0) return false;
    if (m_state->pack && !PHYSFS_seek(m_state->pack, offset)) return false;
    m_state->pos = offset;
    return true;
}

uint64_t CFile::GetSize() const {
    return m_state ? m_state->size : 0;
}
uint64_t CFile::Tell() const {
    return m_state ? m_state->pos : 0;
}
bool CFile::IsOpen() const {
    return m_state != nullptr;
}

void CFile::Close() {
    // Makes a second call harmless; Open and the destructor both rely on that.
    if (!m_state) return;
    if (m_state->disk) std::fclose(m_state->disk);
    if (m_state->pack) PHYSFS_close(m_state->pack);
    m_state.reset();
}

} // namespace kvrfile
