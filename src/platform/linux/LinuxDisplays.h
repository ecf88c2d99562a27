#pragma once

#include "base/FileDescriptor.h"
#include "platform/Displays.h"
#include "platform/linux/wayland/CompositorDisplays.h"
#include "platform/linux/x11/RandrMonitors.h"
#include "platform/linux/x11/Struts.h"
#include "platform/linux/x11/X11Session.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace fw {

// The displays of an X11 desktop: RandR 1.5 monitors, identified by the EDID of their outputs, with usable
// areas that leave out the docks' partial struts and, where the shell publishes one per monitor, what its
// work area leaves out (_NET_WORKAREA spans the whole desktop and is wrong per monitor). The connection is
// opened when the displays are made; the monitors, struts and work areas are read then and kept until the
// server reports a change: a monitor set or removed (a root ConfigureNotify), an output or its EDID
// changing, a client list, strut, work area or current desktop changing (a dock that maps or unmaps comes
// or goes from the client list), a window mapped on the root that is no menu or tooltip, or one that held a
// strut unmapped (a dock kept off the client list). On Wayland the compositor's window channel, where there
// is one, lays out the screens instead. Without either the lists are empty, as when the system cannot tell,
// and the activity log says so once. Any thread.
class LinuxDisplays final : public Displays {
public:
    // compositor: the Wayland compositor's window channel, which takes the place of the X server.
    // identities: what the Wayland desktop itself tells of its monitors.
    LinuxDisplays(EventLog& log, X11Display display, CompositorWindows* compositor = nullptr,
                  MonitorIdentities identities = {});
    ~LinuxDisplays() override;
    LinuxDisplays(const LinuxDisplays&) = delete;
    LinuxDisplays& operator=(const LinuxDisplays&) = delete;

    std::vector<DisplayId> activeDisplays() const override;
    std::optional<Rect> bounds(DisplayId display) const override;
    std::optional<DisplayHardware> hardware(DisplayId display) const override;
    std::vector<ScreenInfo> screens() const override;

    // Where the primary monitor's top-left corner lies in X coordinates: the origin of global coordinates.
    // Nothing without an X11 desktop.
    std::optional<Point> primaryOrigin() const;

private:
    struct Layout {
        std::vector<RandrMonitor> monitors; // the primary first
        std::vector<Strut> struts;
        // The windows that held a strut, and the windows on the root they show in: when one of those is
        // unmapped, a strut goes.
        std::set<xcb_window_t> strutWindows;
        // The windows on the root that hold others: the window manager's frames, which i3 makes override-
        // redirect like a menu, though one may hold a dock.
        std::set<xcb_window_t> frames;
        std::vector<Rect> workAreas; // as the shell publishes them for the current desktop, in X coordinates
        xcb_atom_t workAreasName = XCB_NONE;
        Size screen;
    };

    // The current layout, read again where the server reported a change since the last call; nothing
    // without a connection. The caller holds lock_.
    const Layout* current() const;
    void watch(XcbConnection& connection) const;
    // On the "x11-displays" thread: takes the server's events as they come, so that they never pile up
    // between reads, until the connection breaks or stop_ is written to.
    void drainEvents(int connectionDescriptor) const;
    void takeEvents(XcbConnection& connection) const;
    void readStruts(XcbConnection& connection) const;
    // The windows that may hold a strut, each with the window on the root it shows in: the window manager's
    // clients, and the mapped windows on the root or in a frame on it, since a window manager may keep its
    // docks off its client list (i3 keeps its bar off). The frames seen on the way go to layout_.frames.
    std::map<xcb_window_t, xcb_window_t> strutHolders(XcbConnection& connection) const;
    void readWorkAreas(XcbConnection& connection) const;
    const RandrMonitor* find(DisplayId display) const;

    std::optional<CompositorDisplays> compositor_;
    mutable std::mutex lock_; // guards everything below, and the connection's use
    mutable X11Session session_;
    mutable bool watching_ = false;
    mutable bool monitorsStale_ = true;
    mutable bool strutsStale_ = true;
    mutable Layout layout_;
    FileDescriptor stopReading_, stop_;
    mutable std::thread drainer_; // started with the connection
};

} // namespace fw
