#pragma once

#include "platform/Geometry.h"
#include "platform/RunningApplication.h"
#include "platform/linux/WindowResult.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// A window as a Wayland compositor names it to the program: a number the channel hands out, below 2^56 so
// that it fits in an accessibility element, and stable for as long as the window lives.
using CompositorWindowId = std::uint64_t;

// One normal window (no panels, docks or menus) of a Wayland or Xwayland client.
struct CompositorWindow {
    CompositorWindowId id = 0;
    ProcessId pid = 0;           // its application's (windowOwner); 0 when unknown
    std::string applicationId{}; // KWin's resource class, GNOME's wm_class: the id application scopes use
    std::string title{};
    Rect frame{}; // global coordinates: origin at the top-left corner of the primary screen, y down
    bool minimized = false;
    bool fullScreen = false;
    bool operator==(const CompositorWindow&) const = default;
};

// How long a window that moved to a frame other than the one asked for must stay there to count as settled:
// a terminal keeps to its character cells, a window to its smallest or largest size.
inline constexpr auto settledFrameQuiet = std::chrono::milliseconds(50);

// One screen as the compositor lays it out, in global coordinates.
struct CompositorScreen {
    std::string name{}; // the connector ("DP-1", "Virtual-1"): the key to its EDID under /sys/class/drm
    Rect geometry{};
    Rect usableArea{}; // without panels and docks
    bool primary = false;
    bool operator==(const CompositorScreen&) const = default;
};

// What a Wayland desktop's own channel (a KWin script, a GNOME Shell extension) answers about windows, the
// pointer and the screens, where no Wayland protocol lets a client see other clients. Every call is a round
// trip to the compositor with a time-out: an unanswered call answers as a failure (nothing, refused) and
// the channel says so in the activity log once. Writes are read back until the compositor has carried them
// out. Any thread; calls are serialised.
class CompositorWindows {
public:
    using FocusListener = std::function<void(const std::optional<CompositorWindow>& active)>;
    using WindowsListener = std::function<void()>;

    virtual ~CompositorWindows() = default;

    // The normal windows from the bottom of the stack to the top; empty when the compositor does not answer.
    virtual std::vector<CompositorWindow> windows() = 0;
    virtual std::optional<CompositorWindow> activeWindow() = 0;
    virtual WindowResult<CompositorWindow> window(CompositorWindowId id) = 0;

    virtual WindowResult<void> setFrame(CompositorWindowId id, const Rect& frame) = 0;
    virtual WindowResult<void> setMinimized(CompositorWindowId id, bool minimized) = 0;
    virtual WindowResult<void> setFullScreen(CompositorWindowId id, bool fullScreen) = 0;
    virtual WindowResult<void> activate(CompositorWindowId id) = 0;

    virtual std::optional<Point> cursor() = 0;
    virtual bool warpCursor(Point to) = 0;

    // The primary screen first; empty when the compositor does not answer.
    virtual std::vector<CompositorScreen> screens() = 0;

    // Called on the channel's own thread whenever the active window changes, and once with the current one
    // when set, so that the application in front is known without a round trip.
    virtual void setFocusListener(FocusListener listener) = 0;
    // Called on the channel's own thread whenever windows come or go or change their application, so that
    // what windows() gave holds until then. Whether the channel tells of such changes (an older GNOME Shell
    // extension does not); the listener is kept only when it does.
    virtual bool setWindowsListener(WindowsListener listener) = 0;
};

} // namespace fw
