#pragma once

#include "platform/linux/x11/XcbConnection.h"

#include <functional>
#include <optional>
#include <string>

namespace fw {

// The window manager of an X11 desktop as it names itself.
struct X11WindowManager {
    std::string name{};     // on its EWMH check window ("Openbox", "i3"); empty where none announces itself
    std::string i3Socket{}; // where it is i3: the socket of its IPC, as i3 names it on the root; else empty
    bool operator==(const X11WindowManager&) const = default;

    bool isI3() const { return name == "i3"; }

    // As the server tells it now, in two round trips. A window manager that has ended leaves its check
    // window named on the root, and that window is gone: it names none. So does i3 its socket.
    static X11WindowManager read(const XcbConnection& connection);
};

// The name on a window manager's check window; empty where the window is gone or names none.
std::string checkWindowName(const XcbConnection& connection, xcb_window_t check);

// The window manager as whoever follows the root's changes read it last; nothing where none follows them.
using WindowManagerSource = std::function<std::optional<X11WindowManager>()>;

} // namespace fw
