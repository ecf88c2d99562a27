#include "platform/linux/x11/ShowingDesktop.h"

#include "platform/linux/x11/Xcb.h"

#include <algorithm>

namespace fw {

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
    const auto supportedCookie =
        xcb_get_property_unchecked(c, 0, conn.root(), conn[Atom::netSupported], XCB_ATOM_ATOM, 0, 1 << 16);
    const auto showingCookie =
        xcb_get_property_unchecked(c, 0, conn.root(), conn[Atom::netShowingDesktop], XCB_ATOM_CARDINAL, 0, 1);
    const XcbReply<xcb_get_property_reply_t> supportedReply(
        xcb_get_property_reply(c, supportedCookie, nullptr));
    const XcbReply<xcb_get_property_reply_t> showingReply(xcb_get_property_reply(c, showingCookie, nullptr));
    const auto supported = propertyValues32(supportedReply.get(), XCB_ATOM_ATOM);
    if (!supported || std::ranges::find(*supported, conn[Atom::netShowingDesktop]) == supported->end()) {
        return tl::unexpected(std::string("the window manager does not offer it"));
    }
    const bool showing = cardinal(showingReply.get()).value_or(0) != 0;

    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = conn.root();
    request.type = conn[Atom::netShowingDesktop];
    request.data.data32[0] = showing ? 0 : 1;
    xcb_send_event(c, 0, conn.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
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
