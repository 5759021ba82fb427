/*
 * Gives the program file and folder access on Linux behind wide-string paths. Lookups, listings,
 * reads and folder changes go through ResolveCase, which searches the disk for a name that differs
 * only in case, while CreateDirs, deletion, renaming and writing take the name as written. No
 * state is kept between calls, so a result reflects the disk at that moment. Failures show as
 * false or an empty result, and nothing is logged.
 */
#include "Platform/Platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "KVRCore/Text.h"

namespace kvrplatform {

namespace {
bool Exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// Returns the entry's own spelling, or an empty string when the folder can't be opened or nothing
// matches. If several entries differ only in case, the first that readdir hands out wins, and that
// order isn't fixed.
std::string MatchInFolder(const std::string& folder, const std::string& name) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return {};
    std::wstring want = kvrcore::Utf8ToWide(name);
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (kvrcore::EqualsNoCase(kvrcore::Utf8ToWide(e->d_name), want)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}
} // namespace

// Walks the path one component at a time, with out holding the part already settled. With
// /data/Tex.png on disk, "/Data/tex.png" first becomes "/data" and then, looked up in that folder,
// "/data/Tex.png". A path that exists as written is returned without reading a folder.
std::string ResolveCase(const std::wstring& path) {
    std::string native = NativePath(path);
    if (native.empty() || Exists(native)) return native;
    std::string out;
    size_t i = 0;
    if (native[0] == '/') {
        out = "/";
        i = 1;
    }
    bool matching = true;
    while (i <= native.size()) {
        size_t j = native.find('/', i);
        if (j == std::string::npos) j = native.size();
        std::string comp = native.substr(i, j - i);
        if (!comp.empty()) {
            std::string folder = out.empty() ? "." : out;
            std::string candidate = (out.empty() || out.back() == '/') ? out + comp : out + "/" + comp;
            // Once a component has no match, the rest is appended as written, since nothing can
            // lie below a missing folder.
            if (matching && !Exists(candidate) && comp != "." && comp != "..") {
                std::string m = MatchInFolder(folder, comp);
                if (!m.empty())
                    candidate = (out.empty() || out.back() == '/') ? out + m : out + "/" + m;
                else
                    matching = false;
            }
            out = candidate;
        }
        i = j + 1;
    }
    // The loop drops empty components, so a closing slash has to be put back.
    if (!native.empty() && native.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
    return out;
}

std::wstring ProgramPath() {
    std::vector<char> buf(4096);
    // readlink adds no terminating zero, so the string below is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    return WidePath(std::string(buf.data(), static_cast<size_t>(n)));
}

std::wstring ProgramDir() {
    std::wstring p = ProgramPath();
    size_t slash = p.find_last_of(L'/');
    return slash == std::wstring::npos ? std::wstring() : p.substr(0, slash + 1);
}

std::wstring GetCurrentDir() {
    std::vector<char> buf(4096);
    if (!::getcwd(buf.data(), buf.size())) return {};
    return WidePath(buf.data());
}

bool ChangeDir(const std::wstring& path) {
    return ::chdir(ResolveCase(path).c_str()) == 0;
}

std::wstring AppDataDir() {
    std::string dir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over, as it would depend on the current folder.
    if (xdg && xdg[0] == '/') {
        dir = xdg;
    } else {
        const char* home = std::getenv("HOME");
        dir = std::string(home && home[0] ? home : "/tmp") + "/.local/share";
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::wstring w = WidePath(dir);
    CreateDirs(w);
    return w;
}

bool PathExists(const std::wstring& path) {
    return Exists(ResolveCase(path));
}

bool IsDirectory(const std::wstring& path) {
    struct stat st;
    return ::stat(ResolveCase(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::wstring& path) {
    std::string p = ResolveCase(path);
    if (::mkdir(p.c_str(), 0755) == 0) return true;
    // mkdir also fails when the name is taken; a folder there counts as success, a file doesn't.
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirs(const std::wstring& path) {
    std::string p = NativePath(path);
    // Starting at 1 keeps a leading slash from yielding an empty part: "/a/b" makes "/a" at 2 and
    // "/a/b" at 4. EEXIST may also mean a file, which the closing stat rejects.
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            std::string part = p.substr(0, i);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::wstring& path) {
    std::string p = NativePath(path);
    return ::unlink(p.c_str()) == 0 || errno == ENOENT;
}

bool RenameFile(const std::wstring& from, const std::wstring& to) {
    return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& extension) {
    std::vector<std::wstring> out;
    std::string dir = ResolveCase(folder);
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string full = dir + "/" + e->d_name;
        struct stat st;
        if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        std::wstring name = WidePath(e->d_name);
        // Without this check the subtraction below would wrap around for a name shorter than the
        // extension.
        if (name.size() < extension.size()) continue;
        if (!extension.empty() &&
            !kvrcore::EqualsNoCase(name.substr(name.size() - extension.size()), extension))
            continue;
        out.push_back(name);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& out) {
    out.clear();
    std::FILE* f = std::fopen(ResolveCase(path).c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    // fread returns 0 both at the end and on an error; ferror tells them apart. After a failure
    // out may hold the bytes read so far.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool WriteFileAtomic(const std::wstring& path, const void* data, size_t size) {
    std::string target = NativePath(path);
    // A rename replaces the target in one step only within one filesystem, hence the same folder.
    std::string tmpl = target + ".tmpXXXXXX";
    // mkstemp writes its chosen characters over the X's, so it needs a modifiable, zero-terminated
    // buffer.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back(0);
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    bool ok = true;
    // write may take fewer bytes than asked, so pointer and count advance by what it took.
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    // The data must reach the disk before the rename, or a crash could leave the target name on an
    // incomplete file. mkstemp gives access to the owner alone, hence the wider mode set next.
    if (ok && ::fsync(fd) != 0) ok = false;
    ::fchmod(fd, 0644);
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(name.data(), target.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(name.data());
        return false;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a failed folder flush doesn't change the result.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// A write still in progress has a temporary file of the same form, so call this only while nobody
// is writing to the folder.
int RemoveStaleTempFiles(const std::wstring& folder, const std::wstring& extension) {
    const std::string suffix = NativePath(extension) + ".tmp";
    int removed = 0;
    for (const std::wstring& wide : ListFiles(folder, L"")) {
        const std::string name = NativePath(wide);
        // mkstemp's six characters after the project's own ".tmp" suffix.
        if (name.size() < suffix.size() + 7) continue;
        // For ".cfg" the suffix ".cfg.tmp" has 8 characters, so a name needs at least 15. In
        // "a.cfg.tmpAb12Cd" the suffix is looked for at 15 - 6 - 8 = 1.
        const size_t at = name.size() - 6 - suffix.size();
        if (name.compare(at, suffix.size(), suffix) != 0) continue;
        bool random = true;
        for (size_t i = name.size() - 6; i < name.size(); ++i)
            random = random && std::isalnum(static_cast<unsigned char>(name[i])) != 0;
        if (random && RemoveFile(JoinPath(folder, wide))) ++removed;
    }
    return removed;
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    // A separator before the name would turn a relative path into one from the root.
    if (folder.empty()) return name;
    wchar_t last = folder.back();
    if (last == L'\\' || last == L'/') return folder + name;
    return folder + L"\\" + name;
}

} // namespace kvrplatform
