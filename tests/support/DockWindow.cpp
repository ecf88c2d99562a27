#include "support/DockWindow.h"

#include "platform/linux/x11/Xcb.h"
#include "support/Eventually.h"

#include <algorithm>

namespace fw {

xcb_window_t mapDock(XcbConnection& connection, const Rect& frame, const std::vector<std::uint32_t>& strut) {
    xcb_connection_t* c = connection.get();
    const xcb_window_t dock = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, dock, connection.root(),
                      static_cast<std::int16_t>(frame.minX()), static_cast<std::int16_t>(frame.minY()),
                      static_cast<std::uint16_t>(frame.width()), static_cast<std::uint16_t>(frame.height()),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t type = connection[Atom::netWmWindowTypeDock];
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock, connection[Atom::netWmWindowType], XCB_ATOM_ATOM, 32,
                        1, &type);
    setStrut(connection, dock, strut);
    xcb_map_window(c, dock);
    xcb_flush(c);
    // i3 keeps its docks off its client list, in frames of its own.
    const bool managed = eventually([&] {
        const auto clients = propertyValues32(
            readProperty(c, connection.root(), connection[Atom::netClientList]).get(), XCB_ATOM_WINDOW);
        const XcbReply<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(c, xcb_query_tree(c, dock), nullptr)};
        return (clients && std::ranges::find(*clients, dock) != clients->end()) ||
               (tree && tree->parent != connection.root());
    });
    return managed ? dock : XCB_NONE;
}

void setStrut(XcbConnection& connection, xcb_window_t window, const std::vector<std::uint32_t>& strut) {
    xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, window, connection[Atom::netWmStrutPartial],
                        XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(strut.size()), strut.data());
    xcb_flush(connection.get());
}

} // namespace fw
