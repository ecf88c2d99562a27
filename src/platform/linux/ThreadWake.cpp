/*
 * Backs ThreadWake with a nonblocking eventfd: wake adds one to its counter, which makes the fd
 * readable for poll, and clear reads the counter back to zero in one go.
 */
#include "platform/linux/ThreadWake.h"

#include <cstdint>
#include <sys/eventfd.h>

namespace fw {

ThreadWake::ThreadWake()
    : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void ThreadWake::wake() const {
    const std::uint64_t one = 1;
    if (fd_) {
        [[maybe_unused]] const auto written = ::write(fd_.get(), &one, sizeof one);
    }
}

void ThreadWake::clear() const {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto got = ::read(fd_.get(), &count, sizeof count);
}

} // namespace fw
