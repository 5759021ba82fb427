#pragma once
// A child process a kill test forks and watches: polled until something shows or it ends, killed at a moment,
// its last wait status kept.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

struct SChildProcess {
    pid_t child = -1;
    int status = 0;

    // Reaps the child when it has ended; its wait status is kept.
    bool Running() {
        if (child <= 0) return false;
        if (::waitpid(child, &status, WNOHANG) != child) return true;
        child = -1;
        return false;
    }
    // Polls until done() or the child ends (or the bound runs out); true when done() came first.
    bool WaitFor(const std::function<bool()>& done, long polls, useconds_t pause) {
        for (long i = 0; i < polls; ++i) {
            if (done()) return true;
            if (!Running()) return false;
            if (pause) ::usleep(pause);
        }
        return false;
    }
    void Kill() {
        if (child <= 0) return;
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        child = -1;
    }
};
