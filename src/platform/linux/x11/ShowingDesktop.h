#pragma once

#include "platform/linux/x11/X11Session.h"

#include <tl/expected.hpp>

namespace fw {

// The window manager's "showing the desktop" mode (EWMH _NET_SHOWING_DESKTOP): all windows out of the way,
// or back where they were.
class ShowingDesktop {
public:
    explicit ShowingDesktop(X11Display display)
        : display_(std::move(display)) {}

    // Asks the window manager to enter the mode when it is out of it, and to leave it when it is in it.
    tl::expected<void, std::string> toggle();

private:
    X11Display display_;
};

} // namespace fw
