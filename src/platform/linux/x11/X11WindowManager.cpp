/*
 * Reads which window manager runs by following the root's EWMH check window to the name on it. For
 * i3 it also takes the IPC socket path that i3 announces on the root.
 */
#include "platform/linux/x11/X11WindowManager.h"

#include "platform/linux/x11/Xcb.h"

namespace fw {

std::string checkWindowName(const XcbConnection& connection, xcb_window_t check) {
    // XCB_NONE means no check window is named, so no request is made.
    if (check == XCB_NONE) {
        return {};
    }
    const auto name =
        readProperty(connection.get(), check, connection[Atom::netWmName], connection[Atom::utf8String]);
    return propertyText(name.get(), connection[Atom::utf8String]).value_or("");
}

X11WindowManager X11WindowManager::read(const XcbConnection& connection) {
    xcb_connection_t* c = connection.get();
    // Both property requests go out before either reply is awaited, so together they cost one
    // round trip; reading the check window's name costs the second.
    const auto checkCookie = xcb_get_property_unchecked(
        c, 0, connection.root(), connection[Atom::netSupportingWmCheck], XCB_ATOM_WINDOW, 0, 1);
    const auto socketCookie = xcb_get_property_unchecked(
        c, 0, connection.root(), connection[Atom::i3SocketPath], connection[Atom::utf8String], 0, 1024);
    const XcbReply<xcb_get_property_reply_t> check{xcb_get_property_reply(c, checkCookie, nullptr)};
    const XcbReply<xcb_get_property_reply_t> socket{xcb_get_property_reply(c, socketCookie, nullptr)};
    // A missing or malformed check property reads as XCB_NONE, which gives an empty name.
    X11WindowManager manager{.name =
                                 checkWindowName(connection, windowProperty(check.get()).value_or(XCB_NONE))};
    // The socket reply is read and freed either way; its text is kept only when the name is
    // exactly "i3".
    if (manager.isI3()) {
        manager.i3Socket = propertyText(socket.get(), connection[Atom::utf8String]).value_or("");
    }
    return manager;
}

} // namespace fw
