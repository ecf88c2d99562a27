#pragma once

#include "platform/Geometry.h"
#include "platform/RunningApplication.h"
#include "platform/linux/WindowResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// A window as the accessibility elements carry it: an X window or a compositor's window number, both below
// 2^56.
using WindowKey = std::uint64_t;

// A window and the process that shows it, when the desktop tells.
struct WindowOwner {
    WindowKey window = 0;
    std::optional<ProcessId> pid{};
};

// Where the accessibility elements' windows come from: the X11 window manager, or a Wayland compositor's
// window channel. Frames in global coordinates. One thread at a time.
class AccessibleWindows {
public:
    virtual ~AccessibleWindows() = default;

    // Whether the desktop's windows can be reached at all.
    virtual bool available() = 0;
    // Only applications' windows: the desktop's own background and its panels are none of these.
    virtual std::optional<WindowOwner> activeWindow() = 0;
    // From the bottom of the stack to the top.
    virtual std::vector<WindowOwner> stack() = 0;

    virtual WindowResult<Rect> frame(WindowKey window) = 0;
    virtual WindowResult<void> move(WindowKey window, Point origin) = 0;
    virtual WindowResult<void> resize(WindowKey window, Size size) = 0;
    virtual WindowResult<std::string> title(WindowKey window) = 0;
    virtual WindowResult<bool> fullScreen(WindowKey window) = 0;
    virtual WindowResult<void> setFullScreen(WindowKey window, bool on) = 0;
    virtual WindowResult<bool> minimized(WindowKey window) = 0;
    // A window that comes back from the dock is activated, as a user's click on it would.
    virtual WindowResult<void> setMinimized(WindowKey window, bool minimized) = 0;
};

} // namespace fw
