#pragma once

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fw {

// Blocks until the process has ended (reaped or not), at most a few seconds; false on timeout.
inline bool waitForExit(pid_t pid) {
    // Through syscall: this C library's header declares pidfd_open without C linkage.
    const auto descriptor = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (descriptor < 0) {
        return errno == ESRCH; // already gone
    }
    pollfd ready{descriptor, POLLIN, 0};
    const int answer = poll(&ready, 1, 10'000);
    close(descriptor);
    return answer == 1;
}

// Whether the process is gone altogether: ended and reaped by its parent. Waits a few seconds for that.
inline bool reaped(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        siginfo_t info{};
        // WNOWAIT leaves the child to its own reaper.
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == -1 &&
            errno == ECHILD) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace fw
