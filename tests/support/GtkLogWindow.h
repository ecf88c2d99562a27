#pragma once

#include "base/FileDescriptor.h"
#include "support/Subprocess.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// A GTK 3 window of its own process (tests/support/gtk_log_window.py) on a Wayland desktop or on its
// Xwayland, which writes down the keys and clicks it receives: "KeyPress 0x61 state=0x0" (the key's symbol
// and the modifier state) and "ButtonPress 1 state=0x0". It is 400×300 and titled as asked, so a test finds
// it among the desktop's windows by its title or its process.
class GtkLogWindow {
public:
    enum class Backend { wayland, x11 };

    // What is not installed, as a sentence; empty when all is.
    static std::string missingTools();

    // environment: the desktop's, as its fixture gives it to clients.
    GtkLogWindow(Backend backend, const std::string& title, const EnvironmentOverrides& environment);

    // Empty when the window is shown, else why not.
    const std::string& failure() const { return failure_; }
    pid_t pid() const { return process_ ? process_->pid() : -1; }
    // Waits until a line equal to `line` came, or the deadline passed; true when it came.
    bool waitFor(const std::string& line, std::chrono::milliseconds deadline = std::chrono::seconds(5));
    // Everything received so far.
    std::vector<std::string> lines();

private:
    void read(std::chrono::milliseconds timeout);

    FileDescriptor reading_;
    std::optional<Subprocess> process_;
    std::vector<std::string> lines_;
    std::string failure_;
};

} // namespace fw
