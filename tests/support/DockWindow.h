#pragma once

#include "platform/Geometry.h"
#include "platform/linux/x11/XcbConnection.h"

#include <cstdint>
#include <vector>

namespace fw {

// A dock window (a panel) at that frame in X coordinates with this partial strut, mapped; waits until the
// window manager lists it or puts it in a frame. XCB_NONE when it never does.
xcb_window_t mapDock(XcbConnection& connection, const Rect& frame, const std::vector<std::uint32_t>& strut);
void setStrut(XcbConnection& connection, xcb_window_t window, const std::vector<std::uint32_t>& strut);

} // namespace fw
