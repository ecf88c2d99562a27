#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fw {

// The work area a shell publishes for each monitor (_GTK_WORKAREAS_D<desktop>: x, y, width and height per
// monitor, in X coordinates). It leaves out the panels a shell draws itself, which no dock window carries a
// strut for (GNOME Shell's top bar). Empty for a list that is not whole rectangles.
std::vector<Rect> workAreasFrom(std::span<const std::uint32_t> values);

// The part of a monitor's usable area that the published work area sharing most with it leaves; the usable
// area as it is where none is published or none overlaps it.
Rect withinWorkAreas(const Rect& usable, const std::vector<Rect>& workAreas);

} // namespace fw
