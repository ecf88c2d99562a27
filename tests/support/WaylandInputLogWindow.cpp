#include "support/WaylandInputLogWindow.h"

#include "support/LoggedLines.h"

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace fw {

namespace {

constexpr const char* python = "/usr/bin/python3";

} // namespace

std::string WaylandInputLogWindow::missingTools() {
    const bool gtk =
        ::access(python, X_OK) == 0 &&
        runProgram({python, "-c",
                    "import gi; gi.require_version('Gdk', '3.0'); gi.require_version('Gtk', '3.0'); "
                    "from gi.repository import Gtk"}) == 0;
    return gtk ? "" : "python3-gi or gir1.2-gtk-3.0 is not installed (scripts/deps.sh installs them)";
}

WaylandInputLogWindow::WaylandInputLogWindow(const EnvironmentOverrides& client,
                                             const std::string& applicationId, const std::string& title) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return;
    }
    reading_ = FileDescriptor(ends[0]);
    FileDescriptor writing(ends[1]);
    window_.emplace(std::vector<std::string>{python, FW_WAYLAND_INPUT_LOG_SCRIPT, applicationId, title},
                    client, writing.get());
}

bool WaylandInputLogWindow::waitFor(const std::string& line, std::chrono::milliseconds deadline) {
    return waitForLoggedLine(lines_, line, deadline, [this](std::chrono::milliseconds left) {
        read(left);
        return static_cast<bool>(reading_);
    });
}

std::vector<std::string> WaylandInputLogWindow::lines() {
    while (read(std::chrono::milliseconds(0))) {
    }
    return lines_;
}

void WaylandInputLogWindow::forget() {
    lines();
    lines_.clear();
}

bool WaylandInputLogWindow::read(std::chrono::milliseconds timeout) {
    pollfd ready{reading_.get(), POLLIN, 0};
    if (!reading_ || ::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) {
        return false;
    }
    char bytes[4096];
    const ssize_t n = ::read(reading_.get(), bytes, sizeof bytes);
    if (n <= 0) {
        reading_.close(); // the window is gone
        return false;
    }
    partial_.append(bytes, static_cast<std::size_t>(n));
    for (auto end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n')) {
        lines_.push_back(partial_.substr(0, end));
        partial_.erase(0, end + 1);
    }
    return true;
}

} // namespace fw
