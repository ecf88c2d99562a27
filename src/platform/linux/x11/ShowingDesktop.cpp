#include "platform/linux/x11/ShowingDesktop.h"

#include "platform/linux/x11/Xcb.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <poll.h>
#include <utility>

namespace fw {

namespace {

using Clock = std::chrono::steady_clock;

// How long the window manager has to bring the windows back before the focus is handed back regardless.
constexpr auto leaveTime = std::chrono::milliseconds(500);
constexpr std::uint32_t fromPager = 2; // a request on the user's behalf, which the window manager obeys

void sendToRoot(const XcbConnection& conn, xcb_window_t window, xcb_atom_t type,
                const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = type;
    std::ranges::copy(data, request.data.data32);
    xcb_send_event(conn.get(), 0, conn.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
}

// The server time at which the window manager changed the mode on the root (it has then brought the
// windows back and focused one of its choosing); the current time where it did not within leaveTime.
xcb_timestamp_t awaitModeChange(XcbConnection& conn) {
    conn.flush();
    const auto deadline = Clock::now() + leaveTime;
    while (xcb_connection_has_error(conn.get()) == 0) {
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(conn.get())}) {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
            if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY && notify.window == conn.root() &&
                notify.atom == conn[Atom::netShowingDesktop]) {
                return notify.time;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd socket{conn.fileDescriptor(), POLLIN, 0};
        poll(&socket, 1, static_cast<int>(left.count()) + 1);
    }
    return XCB_CURRENT_TIME;
}

} // namespace

tl::expected<void, std::string> ShowingDesktop::toggle() {
    if (!display_) {
        return tl::unexpected("not available without an X11 desktop (" + display_.error() + ")");
    }
    // A connection for the one request: the command is rare, and so nothing stays open to break meanwhile.
    const auto opened = XcbConnection::open(*display_);
    if (!opened) {
        return tl::unexpected(opened.error());
    }
    XcbConnection& conn = **opened;
    xcb_connection_t* c = conn.get();
    // Watched before anything is asked, so the window manager's change cannot come first.
    const std::uint32_t watched = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, conn.root(), XCB_CW_EVENT_MASK, &watched);
    const auto supportedCookie =
        xcb_get_property_unchecked(c, 0, conn.root(), conn[Atom::netSupported], XCB_ATOM_ATOM, 0, 1 << 16);
    const auto showingCookie =
        xcb_get_property_unchecked(c, 0, conn.root(), conn[Atom::netShowingDesktop], XCB_ATOM_CARDINAL, 0, 1);
    const auto activeCookie =
        xcb_get_property_unchecked(c, 0, conn.root(), conn[Atom::netActiveWindow], XCB_ATOM_WINDOW, 0, 1);
    const XcbReply<xcb_get_property_reply_t> supportedReply(
        xcb_get_property_reply(c, supportedCookie, nullptr));
    const XcbReply<xcb_get_property_reply_t> showingReply(xcb_get_property_reply(c, showingCookie, nullptr));
    const XcbReply<xcb_get_property_reply_t> activeReply(xcb_get_property_reply(c, activeCookie, nullptr));
    const auto supported = propertyValues32(supportedReply.get(), XCB_ATOM_ATOM);
    if (!supported || std::ranges::find(*supported, conn[Atom::netShowingDesktop]) == supported->end()) {
        return tl::unexpected(std::string("the window manager does not offer it"));
    }
    const bool showing = cardinal(showingReply.get()).value_or(0) != 0;
    const xcb_window_t focused = std::exchange(
        focusedBefore_, showing ? XCB_NONE : windowProperty(activeReply.get()).value_or(XCB_NONE));

    sendToRoot(conn, conn.root(), conn[Atom::netShowingDesktop], {showing ? 0u : 1u, 0, 0, 0, 0});
    if (showing && focused != XCB_NONE) {
        sendToRoot(conn, focused, conn[Atom::netActiveWindow], {fromPager, awaitModeChange(conn), 0, 0, 0});
    }
    // A round trip before the connection closes: the server drops what a client that has gone sent last,
    // unread.
    const XcbReply<xcb_get_input_focus_reply_t> done(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!done) {
        return tl::unexpected(std::string("the X server connection broke"));
    }
    return {};
}

} // namespace fw
