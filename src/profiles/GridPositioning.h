#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <string_view>

namespace fw {

// How a zone move that keeps the other axis places the window in its target zone.
enum class GridPositioning { center, edge, centerAlongAxis, edgeAlongAxis };

template <> struct EnumStrings<GridPositioning> {
    static constexpr std::array<std::string_view, 4> names{"center", "edge", "centerAlongAxis",
                                                           "edgeAlongAxis"};
};

} // namespace fw
