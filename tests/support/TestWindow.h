#pragma once

#include "platform/RunningApplication.h"
#include "platform/linux/x11/XcbConnection.h"

#include <array>
#include <chrono>
#include <memory>
#include <string>

namespace fw {

struct TestWindowSpec {
    int x = 100, y = 100, width = 400, height = 300;
    std::string applicationClass = "Fwtest"; // WM_CLASS is "fwtest", then this
    ProcessId pid = 4242;                    // what _NET_WM_PID claims; 0: the window has none
    std::string title = "Test window";
    // A client-decorated window's invisible shadow (_GTK_FRAME_EXTENTS: left, right, top, bottom); none
    // when all zero.
    std::array<std::uint32_t, 4> shadow{};
    // Size increments (WM_NORMAL_HINTS), as a terminal's character cells; none when zero.
    int widthIncrement = 0, heightIncrement = 0;
    // The smallest client size it takes (WM_NORMAL_HINTS), as a dialog laid out for its contents; none when
    // zero.
    int minWidth = 0, minHeight = 0;
    int border = 0;        // its own X border, which i3 leaves to a client (as xev has one)
    bool decorated = true; // false: asks the window manager for no decorations (_MOTIF_WM_HINTS)
    // The kind of window it says it is (_NET_WM_WINDOW_TYPE), as "_NET_WM_WINDOW_TYPE_DESKTOP"; none when
    // empty.
    std::string windowType{};
};

// A plain top-level window of a client of its own (so the window manager sees another application), by
// default with no size hints: it takes every size it is given. Mapped by the constructor, which waits until
// the window manager lists it (or, without one, until it is mapped); failure() says why it did not come up.
class TestWindow {
public:
    TestWindow(const std::string& display, const TestWindowSpec& spec);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    xcb_window_t id() const { return window_; }
    const std::string& failure() const { return failure_; }
    // Destroys the window now, as a closing application would.
    void destroy();
    // Whether the window manager has it maximised (vertically at least), as its _NET_WM_STATE says now.
    bool maximized() const;

private:
    bool waitUntilShown(bool managed, bool framed, std::chrono::milliseconds timeout);
    // Whether the window manager lists the window among its clients.
    bool listed() const;

    std::unique_ptr<XcbConnection> connection_;
    xcb_window_t window_ = XCB_NONE;
    bool managed_ = false; // a window manager was running when the window was made
    std::string failure_;
};

} // namespace fw
