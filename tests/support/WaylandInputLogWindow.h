#pragma once

#include "base/FileDescriptor.h"
#include "support/Subprocess.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// A GTK 3 window on a test's Wayland compositor (tests/support/wayland-input-log.py) that writes down what it
// receives: "focused", "KeyPress m state=0xc" (the key without modifiers, GDK's modifier state),
// "ButtonPress 1", "maximized", "fullscreen", "unmaximized" and "unfullscreen". Its application id (wm_class
// on GNOME, resource class on KWin) and title are the test's.
class WaylandInputLogWindow {
public:
    // What is not installed, as a sentence; empty when all is.
    static std::string missingTools();

    // client: the compositor's client environment (WAYLAND_DISPLAY, XDG_RUNTIME_DIR, GDK_BACKEND...).
    WaylandInputLogWindow(const EnvironmentOverrides& client, const std::string& applicationId,
                          const std::string& title);

    pid_t pid() const { return window_ ? window_->pid() : -1; }
    // Waits until a line equal to `line` came, or the deadline passed; true when it came.
    bool waitFor(const std::string& line, std::chrono::milliseconds deadline = std::chrono::seconds(20));
    // Everything received so far (what the window wrote before now).
    std::vector<std::string> lines();
    // Forgets what came so far: later waits and lines see only what comes next.
    void forget();

private:
    // Takes in what the window wrote, waiting for it at most timeout; whether anything came.
    bool read(std::chrono::milliseconds timeout);

    FileDescriptor reading_;
    std::optional<Subprocess> window_;
    std::vector<std::string> lines_;
    std::string partial_; // the start of a line still coming
};

} // namespace fw
