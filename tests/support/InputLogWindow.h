#pragma once

#include "platform/linux/x11/XcbConnection.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// A plain window on a test's X server that has the input focus and writes down every key and button it
// receives: "KeyPress 0x62 state=0x0" (the key's symbol without modifiers, and the modifier state), and
// "ButtonPress 3 state=0x0". It covers the top-left 400×400 pixels, so clicks there reach it.
class InputLogWindow {
public:
    explicit InputLogWindow(const std::string& display);
    ~InputLogWindow();
    InputLogWindow(const InputLogWindow&) = delete;
    InputLogWindow& operator=(const InputLogWindow&) = delete;

    // Empty when the window is up and focused, else why not.
    const std::string& failure() const { return failure_; }
    // Waits until a line equal to `line` came, or the deadline passed; true when it came.
    bool waitFor(const std::string& line, std::chrono::milliseconds deadline = std::chrono::seconds(20));
    // Everything received so far, after a round trip to the server.
    std::vector<std::string> lines();
    // The X key codes of the key presses received so far, after a round trip.
    std::vector<xcb_keycode_t> pressedKeycodes() {
        lines();
        return pressed_;
    }
    // Forgets what came so far, after a round trip: later waits and lines see only what comes next.
    void forget() {
        lines();
        lines_.clear();
        pressed_.clear();
    }

private:
    void loadKeymap();
    void read(std::chrono::milliseconds timeout);

    std::unique_ptr<XcbConnection> x_;
    xcb_window_t window_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
    std::uint8_t minKeycode_ = 0;
    std::uint8_t perKeycode_ = 0;
    std::vector<std::string> lines_;
    std::vector<xcb_keycode_t> pressed_;
    std::string failure_;
};

} // namespace fw
