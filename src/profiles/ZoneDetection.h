#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <string_view>

namespace fw {

// How the grid actions decide which zone a window is in: by its centre, by its top-left corner, or by the
// zone it overlaps most.
enum class ZoneDetection { center, topLeft, largestOverlap };

template <> struct EnumStrings<ZoneDetection> {
    static constexpr std::array<std::string_view, 3> names{"center", "topLeft", "largestOverlap"};
};

} // namespace fw
