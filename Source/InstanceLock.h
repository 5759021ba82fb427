#pragma once
// One running program per per-user data folder: a lock file in the folder ("instance.lock", held with
// flock) and a local socket on which the running program answers later starts by coming to the front.
#include <functional>
#include <string>

class CInstanceLock {
public:
    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Takes the lock of the folder and starts listening; false when another program holds it.
    bool Acquire(const std::wstring& folder);
    // Asks the program holding the folder's lock to come to the front (restoring it when minimised and
    // restore is 1). True when it answered that it is in front; false when it did not answer in time.
    static bool AskRunningToFront(const std::wstring& folder, int restore, int timeoutMs);
    // Answers waiting requests: handler(restore) brings the window to the front and says whether it is.
    void Poll(const std::function<bool(int)>& handler);
    void Release();
    bool IsHeld() const { return lockFd >= 0; }

private:
    int lockFd = -1;
    int listenFd = -1;
};
