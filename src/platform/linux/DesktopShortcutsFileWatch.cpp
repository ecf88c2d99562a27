#include "platform/linux/DesktopShortcutsFileWatch.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <pthread.h>

namespace fw {

DesktopShortcutsFileWatch::DesktopShortcutsFileWatch(const std::filesystem::path& file, Read read,
                                                     Changed changed)
    : read_(std::move(read))
    , changed_(std::move(changed))
    , file_({file}) {
    // Read once the watch is in force, so that a change made meanwhile is not lost.
    changed_(read_());
    if (file_.fd() >= 0 && stop_.fd() >= 0) {
        thread_ = std::thread([this] { follow(); });
    }
}

DesktopShortcutsFileWatch::~DesktopShortcutsFileWatch() {
    if (thread_.joinable()) {
        stop_.wake();
        thread_.join();
    }
}

void DesktopShortcutsFileWatch::follow() {
    pthread_setname_np(pthread_self(), "desktop-keys");
    for (;;) {
        std::array<pollfd, 2> waits{{{file_.fd(), POLLIN, 0}, {stop_.fd(), POLLIN, 0}}};
        if (::poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR) {
            return;
        }
        if (waits[1].revents != 0) {
            return;
        }
        // A file written in place may be read half written: the write's own later events read it again.
        if (waits[0].revents != 0 && file_.changed()) {
            changed_(read_());
        }
    }
}

} // namespace fw
