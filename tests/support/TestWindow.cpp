/*
 * Creates a white top-level window on a connection of its own, gives it WM_CLASS, titles and the
 * optional pid, frame extents, size hints, no-decoration hint and window type from the spec, maps
 * it and waits until it shows. Whether a window manager runs, decided from the root's
 * _NET_SUPPORTING_WM_CHECK, picks the test: managed windows must appear in _NET_CLIENT_LIST,
 * unmanaged ones must become viewable. destroy() waits, when managed, until the window manager has
 * dropped the window from its list. Any failure is left in failure_ for the test to check.
 */
#include "support/TestWindow.h"

#include <algorithm>
#include <poll.h>
#include <xcb/xcb_icccm.h>

namespace fw {

namespace {

using Clock = std::chrono::steady_clock;
// Bounds both the wait for the window to show and the wait for it to leave the client list.
constexpr std::chrono::seconds showTimeout{10};
// How long a managed window may go unlisted before it is mapped afresh, and again after each
// remap.
constexpr std::chrono::seconds remapAfter{1};

void setText(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
             const std::string& text) {
    // Format 8, so the length counts bytes; no terminating NUL is written unless the text holds
    // one.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
}

} // namespace

TestWindow::TestWindow(const std::string& display, const TestWindowSpec& spec) {
    auto opened = XcbConnection::open(display);
    if (!opened) {
        failure_ = opened.error();
        // connection_ stays null, so destroy() does nothing for this object.
        return;
    }
    connection_ = std::move(*opened);
    xcb_connection_t* c = connection_->get();
    window_ = xcb_generate_id(c);
    const std::uint32_t values[] = {connection_->screen().white_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, connection_->root(),
                      static_cast<std::int16_t>(spec.x), static_cast<std::int16_t>(spec.y),
                      static_cast<std::uint16_t>(spec.width), static_cast<std::uint16_t>(spec.height),
                      static_cast<std::uint16_t>(spec.border), XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    // WM_CLASS: the instance, then the class, each ending in NUL.
    const std::string wmClass =
        "fwtest" + std::string(1, '\0') + spec.applicationClass + std::string(1, '\0');
    setText(c, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass);
    setText(c, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, spec.title);
    setText(c, window_, (*connection_)[Atom::netWmName], (*connection_)[Atom::utf8String], spec.title);
    // _NET_WM_PID is set only for a nonzero pid.
    if (spec.pid != 0) {
        const auto pid = static_cast<std::uint32_t>(spec.pid);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, (*connection_)[Atom::netWmPid],
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
    }
    // Set only when some side of the frame extents is nonzero.
    if (spec.shadow != std::array<std::uint32_t, 4>{}) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, (*connection_)[Atom::gtkFrameExtents],
                            XCB_ATOM_CARDINAL, 32, 4, spec.shadow.data());
    }
    xcb_size_hints_t hints{};
    // Each hint is set only when both of its values are positive, and WM_NORMAL_HINTS is written
    // only when some hint was set.
    if (spec.widthIncrement > 0 && spec.heightIncrement > 0) {
        xcb_icccm_size_hints_set_resize_inc(&hints, spec.widthIncrement, spec.heightIncrement);
    }
    if (spec.minWidth > 0 && spec.minHeight > 0) {
        xcb_icccm_size_hints_set_min_size(&hints, spec.minWidth, spec.minHeight);
    }
    if (hints.flags != 0) {
        xcb_icccm_set_wm_normal_hints(c, window_, &hints);
    }
    if (!spec.decorated) {
        // Flags (decorations given), functions, decorations (none), input mode, status.
        const std::uint32_t hints[] = {2, 0, 0, 0, 0};
        // The Motif hints property uses its own atom as its type.
        const auto atom = internAtom(c, "_MOTIF_WM_HINTS");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atom, atom, 32, 5, hints);
    }
    if (!spec.windowType.empty()) {
        // The spec names the type atom, which is interned here.
        const xcb_atom_t type = internAtom(c, spec.windowType);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, (*connection_)[Atom::netWmWindowType],
                            XCB_ATOM_ATOM, 32, 1, &type);
    }
    xcb_map_window(c, window_);
    connection_->flush();
    const auto wm =
        readProperty(c, connection_->root(), (*connection_)[Atom::netSupportingWmCheck], XCB_ATOM_WINDOW);
    // A window named on the root means a window manager runs, so the window counts as managed.
    managed_ = windowProperty(wm.get()).has_value();
    // A window manager frames only ordinary windows: the desktop's own kinds may never get frame extents.
    if (!waitUntilShown(managed_, spec.windowType.empty(), showTimeout)) {
        failure_ = "the test window did not show";
    }
}

TestWindow::~TestWindow() {
    destroy();
}

// Setting window_ to XCB_NONE makes a second call do nothing.
void TestWindow::destroy() {
    if (connection_ && window_ != XCB_NONE) {
        xcb_destroy_window(connection_->get(), window_);
        // This round trip makes the server handle the destroy before the client list is read.
        XcbReply<xcb_get_input_focus_reply_t>{
            xcb_get_input_focus_reply(connection_->get(), xcb_get_input_focus(connection_->get()), nullptr)};
        // The server gives a closed client's window numbers to the next client: a window that took this
        // number while the window manager still listed this one would pass for shown and be mistaken for it.
        const auto deadline = Clock::now() + showTimeout;
        while (managed_ && listed() && Clock::now() < deadline) {
            pollfd ready{connection_->fileDescriptor(), POLLIN, 0};
            ::poll(&ready, 1, 20);
            // Events are drained and dropped so they do not pile up on the connection.
            while (XcbReply<xcb_generic_event_t>{xcb_poll_for_event(connection_->get())}) {
            }
        }
        window_ = XCB_NONE;
    }
}

bool TestWindow::listed() const {
    const auto list = readProperty(connection_->get(), connection_->root(),
                                   (*connection_)[Atom::netClientList], XCB_ATOM_WINDOW);
    // A missing or ill-typed client list counts as empty.
    const auto clients = propertyValues32(list.get(), XCB_ATOM_WINDOW).value_or(std::vector<std::uint32_t>{});
    return std::ranges::count(clients, window_) > 0;
}

bool TestWindow::maximized() const {
    const auto state =
        readProperty(connection_->get(), window_, (*connection_)[Atom::netWmState], XCB_ATOM_ATOM);
    const auto states = propertyValues32(state.get(), XCB_ATOM_ATOM).value_or(std::vector<std::uint32_t>{});
    // Only the vertical maximized state is checked.
    return std::ranges::count(states, (*connection_)[Atom::netWmStateMaximizedVert]) > 0;
}

// Managed: listed in the client list with its frame extents set, where it is framed and the window manager
// announces frame extents (i3 does not). Unmanaged: viewable.
bool TestWindow::waitUntilShown(bool managed, bool framed, std::chrono::milliseconds timeout) {
    xcb_connection_t* c = connection_->get();
    const auto supported = propertyValues32(
        readProperty(c, connection_->root(), (*connection_)[Atom::netSupported], XCB_ATOM_ATOM).get(),
        XCB_ATOM_ATOM);
    // Frame extents are awaited only when the window manager lists _NET_FRAME_EXTENTS in
    // _NET_SUPPORTED; with no _NET_SUPPORTED they are not awaited.
    framed = framed && supported && std::ranges::count(*supported, (*connection_)[Atom::netFrameExtents]) > 0;
    const auto deadline = Clock::now() + timeout;
    auto remap = Clock::now() + remapAfter;
    while (Clock::now() < deadline) {
        bool shown = false;
        if (managed) {
            const auto extents =
                readProperty(c, window_, (*connection_)[Atom::netFrameExtents], XCB_ATOM_CARDINAL);
            // Frame extents are read afresh on each pass, since the window manager sets them some
            // time after listing the window.
            shown = listed() && (!framed || propertyValues32(extents.get(), XCB_ATOM_CARDINAL).has_value());
        } else {
            XcbReply<xcb_get_window_attributes_reply_t> attributes{
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window_), nullptr)};
            shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        }
        if (shown) {
            return true;
        }
        if (managed && Clock::now() > remap) {
            // A window mapped while the window manager was still starting may have been passed over (the
            // server's own probe window meets this, so that test windows do not).
            xcb_unmap_window(c, window_);
            xcb_map_window(c, window_);
            connection_->flush();
            remap = Clock::now() + remapAfter;
        }

        // Waits at most 20 ms for any event before checking again; the events themselves are
        // discarded.
        pollfd ready{connection_->fileDescriptor(), POLLIN, 0};
        ::poll(&ready, 1, 20);
        while (XcbReply<xcb_generic_event_t>{xcb_poll_for_event(c)}) {
        }
    }
    return false;
}

} // namespace fw
