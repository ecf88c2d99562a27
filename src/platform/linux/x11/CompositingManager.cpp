#include "platform/linux/x11/CompositingManager.h"

#include "platform/linux/x11/Xcb.h"
#include "platform/linux/x11/XcbConnection.h"

#include <optional>
#include <string>
#include <vector>
#include <xcb/composite.h>

namespace fw {

namespace {

// A compositing manager owns the selection named after the screen it composites (EWMH).
bool selectionOwned(const XcbConnection& x) {
    xcb_connection_t* c = x.get();
    const xcb_atom_t selection = internAtom(c, "_NET_WM_CM_S" + std::to_string(x.screenNumber()));
    if (selection == XCB_NONE) {
        return false;
    }
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return owner && owner->owner != XCB_NONE;
}

// The topmost window on the root that shows on the screen, if any.
std::optional<xcb_window_t> shownTopLevel(const XcbConnection& x) {
    xcb_connection_t* c = x.get();
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, x.root()), nullptr));
    if (!tree) {
        return std::nullopt;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    for (int i = 0; i < count; ++i) {
        asked.push_back(xcb_get_window_attributes(c, children[i]));
    }
    std::optional<xcb_window_t> shown;
    for (int i = 0; i < count; ++i) {
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, asked[static_cast<std::size_t>(i)], nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            shown = children[i]; // the list runs bottom to top
        }
    }
    return shown;
}

// Whether the screen's windows are drawn off screen for a compositor to paint: only a redirected window has
// a pixmap of its own to name. Where no window shows, or the server lacks the extension, nothing says
// otherwise.
bool windowsRedirected(const XcbConnection& x) {
    xcb_connection_t* c = x.get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_composite_id);
    if (!extension || !extension->present) {
        return true;
    }
    xcb_discard_reply(
        c, xcb_composite_query_version(c, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION).sequence);
    const auto window = shownTopLevel(x);
    if (!window) {
        return true;
    }
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    const XcbReply<xcb_generic_error_t> refused(
        xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, *window, pixmap)));
    if (!refused) {
        xcb_free_pixmap(c, pixmap);
        xcb_flush(c);
    }
    return !refused;
}

} // namespace

bool CompositingManager::running() const {
    if (!display_) {
        return false;
    }
    // A connection for the one question: it is asked once per message shown.
    const auto opened = XcbConnection::open(*display_);
    if (!opened) {
        return false;
    }
    // The selection alone is not enough: KWin keeps it when the compositing it was set to use cannot start
    // (QPainter on X11, say), and the screen is then drawn as without a compositor.
    return selectionOwned(**opened) && windowsRedirected(**opened);
}

} // namespace fw
