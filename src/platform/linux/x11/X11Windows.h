#pragma once

#include "base/Executor.h"
#include "platform/Geometry.h"
#include "platform/RunningApplication.h"
#include "platform/linux/WindowResult.h"
#include "platform/linux/x11/KnownPlacements.h"
#include "platform/linux/x11/SizeHints.h"
#include "platform/linux/x11/WindowPlacement.h"
#include "platform/linux/x11/XcbConnection.h"

#include <array>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fw {

class ActiveWindowMemo;

// A top-level window of another client, as the window manager lists it.
struct ClientWindow {
    xcb_window_t window = XCB_NONE;
    // Its application's: the process _NET_WM_PID names; for a client that does not name one, the process
    // the X server knows it by (a local client's), or else the id of its X connection (clientApplicationId).
    ProcessId pid = 0;
    std::string applicationClass{}; // the class part of WM_CLASS ("Gedit"); empty when unset
    // Part of the desktop itself rather than a window a person works in: its background (which holds the
    // focus once the desktop is clicked) or a dock such as a panel.
    bool partOfDesktop = false;
    bool operator==(const ClientWindow&) const = default;
};

// A monitor in global coordinates: whole, and the part of it that no dock reserves.
struct MonitorArea {
    Rect frame;
    Rect usable;
};

// Lets go of a window that the window manager holds where it is against every request of its client, and
// that nothing on the X side tells it holds (KWin's tiles); whether it held it and let go. Answers at once
// for a window it does not hold.
using HeldWindowRelease = std::function<bool(xcb_window_t)>;

// Where X11Windows gets what it needs besides its connection.
struct X11WindowsContext {
    // Where consecutive moves and resizes of a window are gathered into one request, sent when control
    // comes back to this queue (or at the next read of that window). Without one, each write goes out at
    // once and returns when the window manager has carried it out.
    Executor* writes = nullptr;
    // The primary monitor's top-left corner in X coordinates, as a cache of the displays knows it; without
    // one (or when it has none), the server is asked on every use.
    std::function<std::optional<Point>()> primaryOrigin{};
    // The monitors, as a cache of the displays knows them; without it, the monitors as the server lists them,
    // whole.
    std::function<std::vector<MonitorArea>()> monitors{};
    // Where the active window and its owner, once read, serve the rest of the main queue's turn; without
    // one, each call reads them.
    ActiveWindowMemo* activeWindow = nullptr;
    // Whether, as anyone reads the active window through activeWindow afresh, these windows ask in the same
    // round trip for the placement of the window that was active at the last read, which an action most
    // likely reads next through them. Only with writes.
    bool readsAhead = false;
    // How long a read waits for the window manager to carry out a move or resize as foreseen, and a state
    // request for the property that tells; a slow window manager still acts later, unobserved.
    std::chrono::milliseconds outcomeTime{250};
    std::chrono::milliseconds stateTime{500};
    // Where the placements of some windows are kept up to date from the server's events; a move or resize of
    // such a window then reads nothing before its request. Without it, every placement is read.
    KnownPlacements* knownPlacements = nullptr;
    // Whether the connection's events are read by its owner, not by these windows: they then take none of
    // them, and neither write nor wait for a window manager.
    bool leavesEvents = false;
    // Asked before every move or resize goes out; without one, no window is held.
    HeldWindowRelease releaseHold{};
    // Told each time a move or resize is refused because the window manager lays the window out itself
    // (a window i3 tiles).
    std::function<void()> laidOut{};
    // Told each time a minimise is refused because the window manager has no minimised state (i3).
    std::function<void()> neverIconic{};
};

// Other clients' top-level windows through the window manager (EWMH and ICCCM), in global coordinates:
// origin at the top-left corner of the primary monitor, y down. A frame is what the user sees as the
// window: the window manager's decorations included, the invisible shadow of a client-decorated window
// left out. Moves and resizes of one window gather into one request (_NET_MOVERESIZE_WINDOW, or one
// ConfigureWindow without a window manager), so the window goes to its new frame in one step; the next read
// of that window waits, on the server's events and briefly, until the window manager has carried it out
// (a terminal snaps to its size increments). One thread at a time, like its connection.
class X11Windows {
public:
    explicit X11Windows(XcbConnection& connection, X11WindowsContext context = {});
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    const XcbConnection& connection() const { return connection_; }

    // The managed windows in the order they were mapped, or with stackingOrder from bottom to top.
    std::vector<ClientWindow> clients(bool stackingOrder = false);
    // Nothing for a window that is gone.
    std::optional<ClientWindow> client(xcb_window_t window);
    std::optional<xcb_window_t> activeWindow();
    // The active window with its owner; nothing when none is active or it is gone.
    std::optional<ClientWindow> activeClient();

    WindowResult<Rect> frame(xcb_window_t window);
    // The frame's top-left corner goes to origin; its size stays.
    WindowResult<void> move(xcb_window_t window, Point origin);
    // The frame takes that size; its top-left corner stays.
    WindowResult<void> resize(xcb_window_t window, Size size);
    // Sends every gathered move and resize now.
    void flushWrites();
    // Asks for the window's frame and standing now; a read of them until control comes back to the writes
    // queue takes the answer without a round trip of its own. Without writes, nothing.
    void readAhead(xcb_window_t window);
    WindowResult<std::string> title(xcb_window_t window);
    WindowResult<bool> fullScreen(xcb_window_t window);
    // A window the window manager has not taken in yet (it was mapped a moment ago, or is not mapped) has the
    // state written into its own property, which the window manager reads when it takes the window in: a
    // request for it would be ignored.
    WindowResult<void> setFullScreen(xcb_window_t window, bool on);
    WindowResult<bool> minimized(xcb_window_t window);
    // Iconifies the window; an iconified window comes back by activation. Refused at once where the window
    // manager iconifies none.
    WindowResult<void> minimize(xcb_window_t window);
    // Raises and focuses the window (de-iconifying it), as a user's click on it would.
    WindowResult<void> activate(xcb_window_t window);
    // The window's placement as the server has it now, in one round trip (more where the decoration has to
    // be measured); nothing for a window that is gone.
    WindowResult<WindowPlacement> readPlacement(xcb_window_t window);

private:
    // Whether the window manager has taken the window in: it then gives the window a WM_STATE.
    WindowResult<bool> managedByWindowManager(xcb_window_t window);
    WindowResult<void> setStateBeforeManaged(xcb_window_t window, Atom state, bool on);
    using Edges = WindowEdges;
    using Standing = WindowStanding;
    using Placement = WindowPlacement;

    // Moves and resizes of one window not sent yet: the frame wanted, from the placement the first one saw.
    struct Batch {
        Placement from;
        std::optional<Point> origin;
        std::optional<Size> size;
    };
    // A request sent whose outcome the next read waits for: the frame expected, where it can be foretold,
    // the size of the client area before (decorations that come or go do not answer the request), and the
    // window manager's decorations the window will wear, where the request implies them.
    struct Outcome {
        std::optional<Rect> expected;
        Size from;
        std::optional<Edges> decoration;
        std::chrono::steady_clock::time_point deadline;
    };

    // What describes a client window, asked for and not yet read.
    struct Description {
        xcb_get_geometry_cookie_t alive;
        xcb_get_property_cookie_t pid;
        xcb_get_property_cookie_t names;
        xcb_get_property_cookie_t types;
    };

    Description askDescription(xcb_window_t window);
    // Nothing for a window that is gone.
    std::optional<ClientWindow> description(xcb_window_t window, const Description& asked);
    bool isPartOfDesktop(const xcb_get_property_reply_t* types) const;
    std::optional<ClientWindow> readActiveClient();
    // The window's placement once its own writes are sent and carried out.
    WindowResult<Placement> placement(xcb_window_t window);
    // The window's placement as the known placements have it, in global coordinates, where they answer.
    std::optional<Placement> knownPlacement(xcb_window_t window);
    void forgetPlacements();
    void forgetPlacement(xcb_window_t window);
    // Runs that member when control comes back to the writes queue, unless these windows are gone by then.
    void onWritesQueue(void (X11Windows::*work)());
    // What a placement is read from, asked for and not yet read.
    struct PlacementAsked {
        xcb_window_t window;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t onRoot;
        xcb_get_property_cookie_t decoration, shadow, states, supported, hints, floating, windowManager;
        xcb_query_tree_cookie_t tree;
    };
    PlacementAsked askPlacement(xcb_window_t window);
    WindowResult<Placement> placementFrom(const PlacementAsked& asked);
    // What surrounds the client area (in root coordinates) on the window directly below the root that holds
    // the client's parent; nothing where the client sits on the root itself or the frame cannot be read.
    std::optional<Edges> measuredDecoration(xcb_window_t parent, const Rect& clientOnRoot);
    WindowResult<void> write(xcb_window_t window, const std::function<void(Batch&)>& change);
    WindowResult<Batch*> batch(xcb_window_t window);
    void flush(xcb_window_t window);
    // The monitor a full-screen or maximised window is asked to fill, other than the one it fills: the frame
    // wanted is that monitor's usable area (as a move to another screen carries a window that fills its own)
    // or, with wholeMonitor, all of it.
    std::optional<MonitorArea> filledMonitor(const Batch& pending, bool wholeMonitor);
    // Sends a full-screen window to fill another monitor, still full screen. The window manager keeps the
    // frame a window had before it went full screen and gives it back when it leaves: the window leaves full
    // screen, goes windowed onto the other monitor and fills that one, so that it comes back there.
    void carryFullScreen(xcb_window_t window, Batch pending, const MonitorArea& to);
    // Sends a maximised window to fill another monitor's usable area, still maximised, in the same way:
    // where the window manager keeps a maximised window's size it would otherwise keep the old monitor's,
    // and its title's button would give it back a frame on the monitor it left.
    void carryMaximized(xcb_window_t window, Batch pending, const MonitorArea& to);
    // Sends the windowed frame of the batch, carried onto that monitor at the place and size it has relative
    // to its own; answers the client size it then has.
    Size sendWindowed(xcb_window_t window, Batch& pending, const MonitorArea& to);
    // A window the window manager keeps full screen takes no other size either, where a person who snaps it
    // expects it to: it leaves full screen first, and the batch then starts from the frame it comes back to.
    void releaseFullScreen(xcb_window_t window, Batch& pending);
    // A window the window manager keeps maximised takes no other size or place: it leaves that state first,
    // and the batch then starts from the frame the window manager gives it back.
    void releaseMaximized(xcb_window_t window, Batch& pending);
    WindowResult<bool> maximized(xcb_window_t window);
    void send(xcb_window_t window, const Batch& batch);
    // Asks for that client position and size: of the window manager where there is one, else of the server.
    // With gravity north-west the corner is the frame's, with static gravity the client's own.
    void configure(xcb_window_t window, bool managed, std::uint32_t gravity, Point corner, Size client);
    // Subscribes to the window's ConfigureNotify (and, with decorations to wait for, its property changes)
    // until its outcome has been read.
    void expect(xcb_window_t window, std::optional<Rect> frame, Size from,
                std::optional<Edges> decoration = std::nullopt);
    static std::uint32_t eventsOf(const Outcome& outcome);
    void awaitOutcome(xcb_window_t window);
    bool isConfigureOf(const xcb_generic_event_t& event, xcb_window_t window) const;
    WindowResult<XcbReply<xcb_get_property_reply_t>> property(xcb_window_t window, xcb_atom_t name,
                                                              xcb_atom_t type);
    WindowResult<std::vector<xcb_atom_t>> states(xcb_window_t window);
    std::vector<ClientWindow> describe(const std::vector<xcb_window_t>& windows);
    // Those that are still there, of windows whose descriptions were asked for.
    std::vector<ClientWindow> describe(const std::vector<xcb_window_t>& windows,
                                       const std::vector<Description>& asked);
    static std::optional<ClientWindow> onlyOne(std::vector<ClientWindow> described);
    // Puts the process the server knows in place of the connection's id, where it knows one.
    void findProcesses(std::vector<ClientWindow>& clients);
    Point globalOrigin();
    std::vector<MonitorArea> monitors();
    // Whether the window manager that announces itself through that check window is i3, which floats some
    // windows and tiles the others; read once for each check window.
    bool tilingWindowManager(const xcb_get_property_reply_t* check);
    // i3 keeps every window it manages in view: it ignores a request to iconify one.
    bool iconifies();
    bool supports(Atom request);
    xcb_get_property_cookie_t supportedRequest();
    bool lists(const xcb_get_property_reply_t* supported, Atom request) const;
    void sendToRoot(xcb_window_t window, Atom type, std::array<std::uint32_t, 5> data);
    xcb_timestamp_t serverTime();
    // Sends the request, then waits until the check answers true, asking again at each change the server
    // reports of one of the properties of the watched window; the last answer when the time is up.
    WindowResult<bool> requestState(xcb_window_t watched, std::initializer_list<Atom> properties,
                                    const std::function<void()>& request,
                                    const std::function<WindowResult<bool>()>& check);
    bool isPropertyChangeOf(const xcb_generic_event_t& event, xcb_window_t window,
                            std::initializer_list<Atom> properties) const;
    // This connection's selection of a window's events is one mask, which overlapping waits share: an
    // event stays selected until every wait that selected it has let go of it.
    void select(xcb_window_t window, std::uint32_t events);
    void deselect(xcb_window_t window, std::uint32_t events);
    void setEventMask(xcb_window_t window);
    // Handles every queued event; true as soon as one satisfies wanted (the rest stay queued).
    bool drainEvents(const std::function<bool(const xcb_generic_event_t&)>& wanted = {});
    void forgetIfDestroyed(const xcb_generic_event_t& event);
    // Tells the known placements that this connection read a change of a window (not its own clock's).
    void tellKnownPlacements(const xcb_generic_event_t& event);
    bool awaitEvent(const std::function<bool(const xcb_generic_event_t&)>& wanted,
                    std::chrono::steady_clock::time_point deadline);

    XcbConnection& connection_;
    X11WindowsContext context_;
    // Our own unmapped window, whose property changes tell the server's time.
    xcb_window_t clock_ = XCB_NONE;
    xcb_window_t lastActive_ = XCB_NONE; // the active window at the last read of it with its owner
    // The window manager's check window as last read, and whether that window manager was i3.
    std::optional<std::pair<xcb_window_t, bool>> checkedManager_;
    std::map<xcb_window_t, Batch> batches_;
    std::map<xcb_window_t, Outcome> outcomes_;
    // Placements read since control last came back to the writes queue, which reads until then reuse (an
    // action reads a frame's position, then its size, then writes it); a write or a state request forgets
    // them.
    std::map<xcb_window_t, Placement> seen_;
    bool forgetPosted_ = false;
    // A placement asked for ahead of its read, which the end of the turn forgets as it does those seen.
    std::optional<PlacementAsked> ahead_;
    // The events each wait under way selected on a window; none when absent.
    std::map<xcb_window_t, std::vector<std::uint32_t>> selected_;
    // The event mask the server has for each window from this connection; none when absent.
    std::map<xcb_window_t, std::uint32_t> sentMasks_;
    // Windows moved or resized here, whose ConfigureNotify stays selected (see expect).
    std::set<xcb_window_t> moved_;
    // The decorations of windows made full screen here, which they wear again when they leave it; each such
    // window's end is selected, and forgets it.
    std::map<xcb_window_t, Edges> windowedDecoration_;
    // Lets a flush posted on the writes queue find out whether these windows are still there.
    std::shared_ptr<X11Windows*> self_ = std::make_shared<X11Windows*>(this);
};

} // namespace fw
