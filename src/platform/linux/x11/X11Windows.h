#pragma once

#include "platform/Geometry.h"
#include "platform/RunningApplication.h"
#include "platform/linux/x11/XcbConnection.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

// A top-level window of another client, as the window manager lists it.
struct ClientWindow {
    xcb_window_t window = XCB_NONE;
    std::optional<ProcessId> pid{}; // from _NET_WM_PID
    std::string applicationClass{}; // the class part of WM_CLASS ("Gedit"); empty when unset
    bool operator==(const ClientWindow&) const = default;
};

// Why a window was not read or changed: it no longer exists, or the window manager did not do it.
enum class WindowFault { gone, refused };
template <class T> using WindowResult = tl::expected<T, WindowFault>;

// Other clients' top-level windows through the window manager (EWMH and ICCCM), in global coordinates:
// origin at the top-left corner of the primary monitor, y down. A frame is what the user sees as the
// window: the window manager's decorations included, the invisible shadow of a client-decorated window
// left out. A write waits a moment for the window manager to carry it out, so the next read tells what it
// did (a terminal snaps to its size increments). Without a window manager, frames are configured directly.
// One thread at a time, like its connection.
class X11Windows {
public:
    explicit X11Windows(XcbConnection& connection);
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    const XcbConnection& connection() const { return connection_; }

    // The managed windows in the order they were mapped, or with stackingOrder from bottom to top.
    std::vector<ClientWindow> clients(bool stackingOrder = false);
    // Nothing for a window that is gone.
    std::optional<ClientWindow> client(xcb_window_t window);
    std::optional<xcb_window_t> activeWindow();

    WindowResult<Rect> frame(xcb_window_t window);
    // The frame's top-left corner goes to origin; its size stays.
    WindowResult<void> move(xcb_window_t window, Point origin);
    // The frame takes that size; its top-left corner stays.
    WindowResult<void> resize(xcb_window_t window, Size size);
    WindowResult<std::string> title(xcb_window_t window);
    WindowResult<bool> fullScreen(xcb_window_t window);
    WindowResult<void> setFullScreen(xcb_window_t window, bool on);
    WindowResult<bool> minimized(xcb_window_t window);
    // Iconifies the window; an iconified window comes back by activation.
    WindowResult<void> minimize(xcb_window_t window);
    // Raises and focuses the window (de-iconifying it), as a user's click on it would.
    WindowResult<void> activate(xcb_window_t window);

private:
    struct Edges {
        double left = 0, right = 0, top = 0, bottom = 0;
    };
    // Where a window's client area is, in root coordinates, and what surrounds or shades it.
    struct Placement {
        Rect client;
        Edges decoration; // the window manager's, outside the client area
        Edges shadow;     // drawn by a client-decorated window inside its own area
        Rect frame() const;
    };

    WindowResult<Placement> placement(xcb_window_t window);
    WindowResult<XcbReply<xcb_get_property_reply_t>> property(xcb_window_t window, xcb_atom_t name,
                                                              xcb_atom_t type);
    WindowResult<std::vector<xcb_atom_t>> states(xcb_window_t window);
    std::vector<ClientWindow> describe(const std::vector<xcb_window_t>& windows);
    Point globalOrigin();
    bool supports(Atom request);
    void configure(xcb_window_t window, std::optional<Point> at, std::optional<Size> size);
    void sendToRoot(xcb_window_t window, Atom type, std::array<std::uint32_t, 5> data);
    xcb_timestamp_t serverTime();
    // Waits until the window's frame has changed from before and holds still, or the time is up.
    WindowResult<void> settle(xcb_window_t window, const Rect& before);
    // Waits until the check answers true; the last answer when the time is up.
    WindowResult<bool> await(const std::function<WindowResult<bool>()>& check);
    // Handles every queued event; true as soon as one satisfies wanted (the rest stay queued).
    bool drainEvents(const std::function<bool(const xcb_generic_event_t&)>& wanted = {});
    bool awaitEvent(const std::function<bool(const xcb_generic_event_t&)>& wanted,
                    std::chrono::milliseconds timeout);

    XcbConnection& connection_;
    xcb_window_t clock_ = XCB_NONE; // our own unmapped window, whose property changes tell the server's time
};

} // namespace fw
