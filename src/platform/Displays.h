#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {

using DisplayId = std::uint32_t;

// What a display reports about its hardware; profiles store displays by these numbers.
struct DisplayHardware {
    std::uint32_t vendor = 0;
    std::uint32_t model = 0;
    std::uint32_t serial = 0;
    bool operator==(const DisplayHardware&) const = default;
};

// One screen in screen coordinates: origin at the bottom-left corner of the primary screen, y growing upward.
// The usable frame leaves out the menu bar and the dock. A screen without a display number cannot be
// matched to a display.
struct ScreenInfo {
    std::optional<DisplayId> displayId{};
    std::string name{};
    Rect frame{};
    Rect usableFrame{};
    bool operator==(const ScreenInfo&) const = default;
};

// The connected displays, seen two ways: the active display list with bounds in global coordinates
// (origin at the top-left corner of the primary display, y down), and the screen list, whose first entry is
// the primary screen, with frames in screen coordinates. The two lists need not share an order.
class Displays {
public:
    virtual ~Displays() = default;

    // In the system's display order; empty when the list cannot be read.
    virtual std::vector<DisplayId> activeDisplays() const = 0;
    // Nothing for a display that is not connected.
    virtual std::optional<Rect> bounds(DisplayId display) const = 0;
    virtual std::optional<DisplayHardware> hardware(DisplayId display) const = 0;
    // In the system's screen order, the primary screen first.
    virtual std::vector<ScreenInfo> screens() const = 0;
};

// Screen coordinates flip into global ones (and back) around the height of the primary screen, the maxY of
// its frame: y = primaryMaxY − maxY, size unchanged.
Rect flipScreenRect(const Rect& rect, double primaryMaxY);
Point flipScreenPoint(Point point, double primaryMaxY);

} // namespace fw
