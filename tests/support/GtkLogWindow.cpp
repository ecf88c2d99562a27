#include "support/GtkLogWindow.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace fw {

namespace {

constexpr const char* python = "/usr/bin/python3";

} // namespace

std::string GtkLogWindow::missingTools() {
    if (runProgram({python, "-c",
                    "import gi; gi.require_version('Gtk', '3.0'); gi.require_version('Gdk', '3.0')"}) != 0) {
        return "python3-gi or gir1.2-gtk-3.0 is not installed (scripts/deps.sh installs them)";
    }
    return "";
}

GtkLogWindow::GtkLogWindow(Backend backend, const std::string& title,
                           const EnvironmentOverrides& environment) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        failure_ = "no pipe for the window";
        return;
    }
    reading_ = FileDescriptor(ends[0]);
    FileDescriptor writing(ends[1]);
    EnvironmentOverrides variables = environment;
    variables.emplace_back("GDK_BACKEND", backend == Backend::wayland ? "wayland" : "x11");
    // No accessibility bus of the desktop's: the window needs none.
    variables.emplace_back("NO_AT_BRIDGE", "1");
    process_.emplace(std::vector<std::string>{python, FW_TEST_SUPPORT_DIR "/gtk_log_window.py", title},
                     variables, writing.get());
    writing.close();
    if (!waitFor("ready", std::chrono::seconds(20))) {
        failure_ = "the GTK window \"" + title + "\" did not show";
    }
}

bool GtkLogWindow::waitFor(const std::string& line, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::ranges::find(lines_, line) == lines_.end()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        const auto before = lines_.size();
        read(left);
        if (lines_.size() == before && !process_->running()) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> GtkLogWindow::lines() {
    read(std::chrono::milliseconds(5));
    return lines_;
}

void GtkLogWindow::read(std::chrono::milliseconds timeout) {
    auto line = readLine(reading_.get(), timeout);
    while (line) {
        lines_.push_back(*line);
        line = readLine(reading_.get(), std::chrono::milliseconds(1));
    }
}

} // namespace fw
