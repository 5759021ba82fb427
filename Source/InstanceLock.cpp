/*
 * Keeps one running program per data folder and lets a later start ask the first one to come
 * forward. Acquire takes a file lock and then opens a listening socket whose name is derived from
 * the folder; a start that is refused calls AskRunningToFront, which connects to that name, sends
 * one byte and waits for a one-byte answer. The answer is sent only from Poll, so the running
 * program has to call it regularly.
 */
#include "InstanceLock.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "KVRCore/DebugLog.h"
#include "KVRCore/Text.h"
#include "Platform/Platform.h"

namespace {
const char kLockFile[] = "instance.lock";

// An abstract-namespace socket name per folder (no file to leave behind, no length limit from the folder).
socklen_t SocketAddress(const std::wstring& folder, sockaddr_un& addr) {
    // The resolved path is hashed, so both programs must pass the same folder to arrive at the
    // same name.
    std::string path = kvrplatform::ResolveCase(folder);
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : path) h = (h ^ c) * 1099511628211ull;
    char name[64];
    int n = std::snprintf(name, sizeof name, "Quorvane_Duskmere.%016llx", static_cast<unsigned long long>(h));
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // The first byte of sun_path stays zero, which marks an abstract name on Linux. The length
    // must count exactly that byte and the name, since trailing zeros would become part of the
    // address.
    std::memcpy(addr.sun_path + 1, name, static_cast<size_t>(n));
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(n));
}

// False on a timeout, on a poll error and when only events other than the requested ones are
// reported.
bool WaitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, timeoutMs) == 1 && (p.revents & events);
}
} // namespace

CInstanceLock::~CInstanceLock() {
    Release();
}

bool CInstanceLock::Acquire(const std::wstring& folder) {
    Release();
    std::string path =
        kvrplatform::ResolveCase(kvrplatform::JoinPath(folder, kvrcore::Utf8ToWide(kLockFile)));
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Without a lock file there is no way to tell; run rather than refuse.
        KVR_LOG_WARNING(L"Instance lock %s cannot be opened.", kvrcore::Utf8ToWide(path).c_str());
        // lockFd stays -1 here, so IsHeld is false although Acquire succeeded.
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The lock lasts as long as this descriptor is open, and the system drops it even if the
    // program crashes.
    lockFd = fd;
    char pid[32];
    int n = std::snprintf(pid, sizeof pid, "%ld\n", static_cast<long>(::getpid()));
    // Written only after the lock is taken, so a refused start cannot wipe the holder's process
    // id.
    if (::ftruncate(fd, 0) == 0 && ::write(fd, pid, static_cast<size_t>(n)) < 0) {
        // the process id is only informative
    }

    sockaddr_un addr;
    socklen_t len = SocketAddress(folder, addr);
    listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd >= 0 &&
        (::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listenFd, 4) != 0)) {
        KVR_LOG_WARNING(L"Instance socket: %s", kvrcore::Utf8ToWide(std::strerror(errno)).c_str());
        ::close(listenFd);
        // A socket failure does not undo the lock: the program still counts as the single one, but
        // later starts get no answer.
        listenFd = -1;
    }
    return true;
}

bool CInstanceLock::AskRunningToFront(const std::wstring& folder, int restore, int timeoutMs) {
    sockaddr_un addr;
    socklen_t len = SocketAddress(folder, addr);
    // The running program may still be starting: try to connect for a while.
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
            char request = restore ? 'R' : 'F';
            char answer = 0;
            bool ok = ::send(fd, &request, 1, MSG_NOSIGNAL) == 1 && WaitFor(fd, POLLIN, timeoutMs) &&
                      ::recv(fd, &answer, 1, 0) == 1 && answer == '1';
            ::close(fd);
            return ok;
        }
        ::close(fd);
        ::usleep(50 * 1000);
    }
    return false;
}

void CInstanceLock::Poll(const std::function<bool(int)>& handler) {
    if (listenFd < 0) return;
    for (;;) {
        // The listening socket is non-blocking, so accept4 fails at once when nobody is waiting
        // and the loop ends.
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        char request = 0;
        // A client that connects but sends nothing holds the caller up for at most 100 ms.
        if (WaitFor(fd, POLLIN, 100) && ::recv(fd, &request, 1, 0) == 1 &&
            (request == 'R' || request == 'F')) {
            char answer = handler(request == 'R' ? 1 : 0) ? '1' : '0';
            if (::send(fd, &answer, 1, MSG_NOSIGNAL) != 1) {
                // the asking program has gone
            }
        }
        ::close(fd);
    }
}

void CInstanceLock::Release() {
    // The socket closes before the lock, so the next program to get the lock finds the name free
    // to bind. The lock file itself stays in the folder.
    if (listenFd >= 0) ::close(listenFd);
    listenFd = -1;
    if (lockFd >= 0) ::close(lockFd);
    lockFd = -1;
}
