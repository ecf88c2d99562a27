#pragma once

#include <array>
#include <cstddef>
#include <xcb/xcb.h>

namespace fw {

// The atoms the program's X11 services use beyond the predefined ones (XCB_ATOM_WINDOW, XCB_ATOM_WM_CLASS,
// ...). A new one is a new name here and one row in Atoms.cpp.
enum class Atom : std::size_t {
    utf8String,
    wmProtocols,
    wmDeleteWindow,
    wmState,
    wmChangeState,
    netSupported,
    netSupportingWmCheck,
    netClientList,
    netClientListStacking,
    netActiveWindow,
    netWorkarea,
    netCurrentDesktop,
    netNumberOfDesktops,
    netShowingDesktop,
    netCloseWindow,
    netMoveresizeWindow,
    netWmName,
    netWmPid,
    netWmDesktop,
    netWmState,
    netWmStateFullscreen,
    netWmStateHidden,
    netWmStateMaximizedVert,
    netWmStateMaximizedHorz,
    netWmWindowType,
    netWmWindowTypeDesktop,
    netWmWindowTypeDock,
    netWmWindowTypeNormal,
    netWmStrut,
    netWmStrutPartial,
    netFrameExtents,
    gtkFrameExtents,
    netWmUserTime,
    netSystemTrayS0,
    xsettingsS0,
    xsettingsSettings,
    manager,
    edid,
    deviceNode,       // the event node an input device reads, as the X server's input driver names it
    i3FloatingWindow, // which i3 sets on the windows it floats
    i3SocketPath,     // where i3 names the socket of its IPC, on the root
    count
};

// The ids of every Atom on one connection, interned in one round trip.
class Atoms {
public:
    // Atoms the server could not intern stay XCB_NONE.
    static Atoms load(xcb_connection_t* c);

    xcb_atom_t operator[](Atom atom) const { return ids_[static_cast<std::size_t>(atom)]; }

private:
    std::array<xcb_atom_t, static_cast<std::size_t>(Atom::count)> ids_{};
};

} // namespace fw
