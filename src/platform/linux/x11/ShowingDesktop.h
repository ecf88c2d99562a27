#pragma once

#include "platform/linux/x11/X11Session.h"

#include <tl/expected.hpp>
#include <xcb/xcb.h>

namespace fw {

// The window manager's "showing the desktop" mode (EWMH _NET_SHOWING_DESKTOP): all windows out of the way,
// or back where they were.
class ShowingDesktop {
public:
    explicit ShowingDesktop(X11Display display)
        : display_(std::move(display)) {}

    // Asks the window manager to enter the mode when it is out of it, and to leave it when it is in it. A
    // window manager that, as the windows come back, focuses another than the one that had the focus when
    // this entered the mode (marco does) is asked to give it back.
    tl::expected<void, std::string> toggle();

private:
    X11Display display_;
    xcb_window_t focusedBefore_ = XCB_NONE; // active when this last entered the mode; none once it left
};

} // namespace fw
