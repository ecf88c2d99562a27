/*
 * Maps each Atom to its name through a table checked at compile time, then interns every name on a
 * connection. All the requests go out before any reply is awaited, so the whole table costs one
 * round trip. `operator[]` then indexes the resulting ids by the enum's value.
 */
#include "platform/linux/x11/Atoms.h"

#include "platform/linux/x11/Xcb.h"

#include <string_view>
#include <utility>

namespace fw {

namespace {

// Rows keyed by the enum, so their order does not matter.
constexpr std::pair<Atom, std::string_view> names[] = {
    {Atom::utf8String, "UTF8_STRING"},
    {Atom::wmProtocols, "WM_PROTOCOLS"},
    {Atom::wmDeleteWindow, "WM_DELETE_WINDOW"},
    {Atom::wmState, "WM_STATE"},
    {Atom::wmChangeState, "WM_CHANGE_STATE"},
    {Atom::netSupported, "_NET_SUPPORTED"},
    {Atom::netSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
    {Atom::netClientList, "_NET_CLIENT_LIST"},
    {Atom::netClientListStacking, "_NET_CLIENT_LIST_STACKING"},
    {Atom::netActiveWindow, "_NET_ACTIVE_WINDOW"},
    {Atom::netWorkarea, "_NET_WORKAREA"},
    {Atom::netCurrentDesktop, "_NET_CURRENT_DESKTOP"},
    {Atom::netNumberOfDesktops, "_NET_NUMBER_OF_DESKTOPS"},
    {Atom::netShowingDesktop, "_NET_SHOWING_DESKTOP"},
    {Atom::netCloseWindow, "_NET_CLOSE_WINDOW"},
    {Atom::netMoveresizeWindow, "_NET_MOVERESIZE_WINDOW"},
    {Atom::netWmName, "_NET_WM_NAME"},
    {Atom::netWmPid, "_NET_WM_PID"},
    {Atom::netWmDesktop, "_NET_WM_DESKTOP"},
    {Atom::netWmState, "_NET_WM_STATE"},
    {Atom::netWmStateFullscreen, "_NET_WM_STATE_FULLSCREEN"},
    {Atom::netWmStateHidden, "_NET_WM_STATE_HIDDEN"},
    {Atom::netWmStateMaximizedVert, "_NET_WM_STATE_MAXIMIZED_VERT"},
    {Atom::netWmStateMaximizedHorz, "_NET_WM_STATE_MAXIMIZED_HORZ"},
    {Atom::netWmWindowType, "_NET_WM_WINDOW_TYPE"},
    {Atom::netWmWindowTypeDesktop, "_NET_WM_WINDOW_TYPE_DESKTOP"},
    {Atom::netWmWindowTypeDock, "_NET_WM_WINDOW_TYPE_DOCK"},
    {Atom::netWmWindowTypeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
    {Atom::netWmStrut, "_NET_WM_STRUT"},
    {Atom::netWmStrutPartial, "_NET_WM_STRUT_PARTIAL"},
    {Atom::netFrameExtents, "_NET_FRAME_EXTENTS"},
    {Atom::gtkFrameExtents, "_GTK_FRAME_EXTENTS"},
    {Atom::netWmUserTime, "_NET_WM_USER_TIME"},
    {Atom::netSystemTrayS0, "_NET_SYSTEM_TRAY_S0"},
    {Atom::xsettingsS0, "_XSETTINGS_S0"},
    {Atom::xsettingsSettings, "_XSETTINGS_SETTINGS"},
    {Atom::manager, "MANAGER"},
    {Atom::edid, "EDID"},
    {Atom::deviceNode, "Device Node"},
    {Atom::i3FloatingWindow, "I3_FLOATING_WINDOW"},
    {Atom::i3SocketPath, "I3_SOCKET_PATH"},
};

// Counts, for each enumerator below `count`, the rows naming it; a missing or repeated one fails
// the build. For example, two rows for `netWmName` give it 2, so the check is false.
constexpr bool everyAtomNamedOnce() {
    for (std::size_t a = 0; a < static_cast<std::size_t>(Atom::count); ++a) {
        int rows = 0;
        for (const auto& [atom, name] : names) {
            rows += static_cast<std::size_t>(atom) == a ? 1 : 0;
        }
        if (rows != 1) {
            return false;
        }
    }
    // One row per enumerator already bounds the table from below; this rejects any extra row, such
    // as one keyed by `count` itself, which the loop never counts.
    return std::size(names) == static_cast<std::size_t>(Atom::count);
}
static_assert(everyAtomNamedOnce(), "every Atom needs exactly one name");

} // namespace

Atoms Atoms::load(xcb_connection_t* c) {
    // There is one cookie per row, in table order, so reply i belongs to `names[i]`.
    std::array<xcb_intern_atom_cookie_t, std::size(names)> cookies{};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::string_view name = names[i].second;
        // `only_if_exists` is 0: the server creates any atom it does not know yet, so each name
        // gets an id even if nothing has set it.
        cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data());
    }
    Atoms atoms;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        // A failed reply leaves that id at XCB_NONE from the zeroed array, and the other ids still
        // load.
        if (XcbReply<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(c, cookies[i], nullptr)}) {
            // The id is stored under the row's enum rather than under i, since the rows may come
            // in any order.
            atoms.ids_[static_cast<std::size_t>(names[i].first)] = reply->atom;
        }
    }
    return atoms;
}

} // namespace fw
