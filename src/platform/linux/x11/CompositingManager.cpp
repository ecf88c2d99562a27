#include "platform/linux/x11/CompositingManager.h"

#include "platform/linux/x11/Xcb.h"
#include "platform/linux/x11/XcbConnection.h"

namespace fw {

bool CompositingManager::running() const {
    if (!display_) {
        return false;
    }
    // A connection for the one question: it is asked once per message shown.
    const auto opened = XcbConnection::open(*display_);
    if (!opened) {
        return false;
    }
    xcb_connection_t* c = (*opened)->get();
    // A compositing manager owns the selection named after the screen it composites (EWMH).
    const std::string selection = "_NET_WM_CM_S" + std::to_string((*opened)->screenNumber());
    const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(selection.size()), selection.data()), nullptr));
    if (!atom) {
        return false;
    }
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr));
    return owner && owner->owner != XCB_NONE;
}

} // namespace fw
