/*
 * Sets the desktop background by running the gsettings command. SetDesktopWallpaperFile checks the
 * image, makes its path absolute and asks CurrentDesktop which settings schema applies; from that
 * it builds argument lists, which RunAll hands one at a time to RunProgram. Each run blocks the
 * caller until the child exits or the time limit is reached, so the waits of several slow calls
 * add up. Details of a failure go to the debug log, and the caller sees only a bool.
 */
#include "Platform/Wallpaper.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Platform/Platform.h"

extern char** environ;

namespace kvrplatform {

namespace {

// A setter that has not finished by then is killed and counts as failed.
constexpr int kSetterTimeoutMs = 5000;
constexpr int kPollMs = 10;

enum class EDesktop { None, Gnome, Mate, Cinnamon };

bool TokenIs(const std::string& token, const char* name) {
    return kvrcore::EqualsNoCase(kvrcore::Utf8ToWide(token), kvrcore::Utf8ToWide(name));
}

// XDG_CURRENT_DESKTOP is a ':'-separated list, most specific first ("ubuntu:GNOME", "X-Cinnamon").
EDesktop CurrentDesktop(std::string& names) {
    const char* env = std::getenv("XDG_CURRENT_DESKTOP");
    // The whole value is handed back too, for the message about a desktop without a setter.
    names = env ? env : "";
    size_t start = 0;
    // The first known token decides. In "ubuntu:GNOME" the token "ubuntu" matches nothing, start
    // moves to 7 and "GNOME" is found. An unset variable gives one empty token and so None.
    while (start <= names.size()) {
        size_t end = names.find(':', start);
        if (end == std::string::npos) end = names.size();
        std::string token = names.substr(start, end - start);
        if (TokenIs(token, "GNOME") || TokenIs(token, "Unity") || TokenIs(token, "Budgie") ||
            TokenIs(token, "Pantheon"))
            return EDesktop::Gnome;
        if (TokenIs(token, "MATE")) return EDesktop::Mate;
        if (TokenIs(token, "Cinnamon") || TokenIs(token, "X-Cinnamon")) return EDesktop::Cinnamon;
        start = end + 1;
    }
    return EDesktop::None;
}

// Runs a program found on PATH with the given arguments; its exit code, or -1 when it could not start, was
// killed or ran out of time.
int RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers refer into args, which must stay unchanged until the spawn is done and must
    // hold at least the program name.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets no input and its standard output is dropped; standard error stays that of
    // this process.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child would otherwise inherit the signals blocked in this thread; with an empty mask it
    // blocks none.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    // The error number is the return value here, not errno, so err is what strerror gets below.
    int err = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        KVR_LOG_ERROR(L"Desktop wallpaper: cannot start %s (%s).", kvrcore::Utf8ToWide(args[0]).c_str(),
                      kvrcore::Utf8ToWide(std::strerror(err)).c_str());
        return -1;
    }

    int status = 0;
    // waited adds up the requested sleeps, not clock time: 500 rounds of 10 ms reach the limit.
    // The child is polled before the limit is tested, so one that ends during the last sleep still
    // counts as finished.
    for (int waited = 0;; waited += kPollMs) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0 && errno != EINTR) {
            KVR_LOG_ERROR(L"Desktop wallpaper: lost %s.", kvrcore::Utf8ToWide(args[0]).c_str());
            return -1;
        }
        if (waited >= kSetterTimeoutMs) {
            ::kill(pid, SIGKILL);
            // A killed child stays a zombie until it is waited for, so this blocking wait collects
            // it, starting again when a signal interrupts it.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            KVR_LOG_ERROR(L"Desktop wallpaper: %s did not finish in time.",
                          kvrcore::Utf8ToWide(args[0]).c_str());
            return -1;
        }
        timespec ts{0, kPollMs * 1000000L};
        ::nanosleep(&ts, nullptr);
    }
    // A child ended by a signal has no exit code to return.
    if (!WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Runs every call in order; false (logged) at the first that does not exit with 0.
bool RunAll(const std::vector<std::vector<std::string>>& calls) {
    // Calls made before the failing one aren't undone, so false can leave some keys already
    // changed.
    for (const auto& call : calls) {
        int code = RunProgram(call);
        if (code != 0) {
            std::wstring line;
            for (const std::string& a : call) line += (line.empty() ? L"" : L" ") + kvrcore::Utf8ToWide(a);
            KVR_LOG_ERROR(L"Desktop wallpaper: \"%s\" failed (exit code %d).", line.c_str(), code);
            return false;
        }
    }
    return true;
}

} // namespace

std::string FileUri(const std::string& absolutePath) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : absolutePath) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

bool SetDesktopWallpaperFile(const std::wstring& imagePath, int style) {
    std::string native = ResolveCase(imagePath);
    struct stat st;
    // gsettings stores the text without looking at the file, so a missing image has to be caught
    // here.
    if (native.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        KVR_LOG_ERROR(L"Desktop wallpaper: no image file \"%s\".", imagePath.c_str());
        return false;
    }
    std::error_code ec;
    // The desktop runs with its own current folder, where a relative path wouldn't lead to the
    // image.
    std::filesystem::path abs = std::filesystem::absolute(native, ec);
    if (ec) {
        KVR_LOG_ERROR(L"Desktop wallpaper: no absolute path for \"%s\".", imagePath.c_str());
        return false;
    }
    std::string path = abs.lexically_normal().string();

    const char* options = style == 1 ? "wallpaper" : style == 2 ? "centered" : "stretched";
    std::string desktops;
    std::vector<std::vector<std::string>> calls;
    switch (CurrentDesktop(desktops)) {
    case EDesktop::Gnome: {
        const char* schema = "org.gnome.desktop.background";
        std::string uri = FileUri(path);
        calls = {{"gsettings", "set", schema, "picture-uri", uri}};
        // Older versions have no dark-style key; setting it there would fail though the wallpaper is set.
        if (RunProgram({"gsettings", "writable", schema, "picture-uri-dark"}) == 0)
            calls.push_back({"gsettings", "set", schema, "picture-uri-dark", uri});
        calls.push_back({"gsettings", "set", schema, "picture-options", options});
        break;
    }
    case EDesktop::Mate: {
        const char* schema = "org.mate.background";
        // This key takes a plain path, whereas the GNOME and Cinnamon keys take a URI.
        calls = {{"gsettings", "set", schema, "picture-filename", path},
                 {"gsettings", "set", schema, "picture-options", options}};
        break;
    }
    case EDesktop::Cinnamon: {
        const char* schema = "org.cinnamon.desktop.background";
        calls = {{"gsettings", "set", schema, "picture-uri", FileUri(path)},
                 {"gsettings", "set", schema, "picture-options", options}};
        break;
    }
    case EDesktop::None:
        KVR_LOG_ERROR(L"Desktop wallpaper: no setter for the desktop \"%s\".",
                      kvrcore::Utf8ToWide(desktops).c_str());
        return false;
    }
    return RunAll(calls);
}

} // namespace kvrplatform
