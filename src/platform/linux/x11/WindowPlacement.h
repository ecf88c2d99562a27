#pragma once

#include "platform/Geometry.h"
#include "platform/linux/x11/SizeHints.h"

namespace fw {

struct WindowEdges {
    double left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const WindowEdges&) const = default;
};

// What a write needs to know of a window besides where it is: the states that keep it from taking another
// frame, and what the window manager (if any) will make of a size.
struct WindowStanding {
    bool fullScreen = false;
    bool maximized = false;
    bool managed = false; // a window manager takes _NET_MOVERESIZE_WINDOW
    // A tiling window manager lays the window out itself and answers every move or resize with the frame it
    // already has: i3, for every window it has not made floating.
    bool laidOut = false;
    SizeHints hints;
    bool operator==(const WindowStanding&) const = default;
};

// Where a window's client area is, what surrounds or shades it, and its standing: all a move or resize
// needs to know of it, so that a write needs no read of its own.
struct WindowPlacement {
    Rect client;
    WindowEdges decoration; // the window manager's, outside the client area
    WindowEdges shadow;     // drawn by a client-decorated window inside its own area
    WindowStanding standing;
    // The decoration measured on the window the client was reparented into, as the window manager announces
    // none (i3); such a window manager is told where the client goes rather than its frame.
    bool decorationMeasured = false;
    double clientBorder = 0; // the client's own X border, inside the decoration
    Rect frame() const;
    bool operator==(const WindowPlacement&) const = default;
};

} // namespace fw
