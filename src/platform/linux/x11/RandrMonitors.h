#pragma once

#include "platform/Displays.h"
#include "platform/linux/x11/XcbConnection.h"

#include <string>
#include <vector>

namespace fw {

// One active monitor as RandR 1.5 lists it, in X coordinates (origin top-left of the X screen, y down).
struct RandrMonitor {
    // The monitor's name atom: the same for as long as the server runs, and for an output's monitor the
    // same again when the output is plugged back in.
    DisplayId id = 0;
    // The product name from the EDID, else the monitor's own name ("HDMI-1").
    std::string name;
    Rect frame;
    bool primary = false;
    // From the EDID of the first of its outputs that has a valid one; zeros without.
    DisplayHardware hardware;
    bool operator==(const RandrMonitor&) const = default;
};

// The active monitors, the primary first (the first listed when none is marked), then in the server's order,
// in two round trips. A server without RandR 1.5 has one monitor: the whole screen, named "screen", with the
// root window's id. Empty when the server does not answer.
std::vector<RandrMonitor> readMonitors(const XcbConnection& connection);

} // namespace fw
