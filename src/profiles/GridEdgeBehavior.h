#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <string_view>

namespace fw {

// What a directional zone move does when the window already sits at the grid's edge in that direction.
enum class GridEdgeBehavior { clamp, wrap, spill, spillWrap };

template <> struct EnumStrings<GridEdgeBehavior> {
    static constexpr std::array<std::string_view, 4> names{"clamp", "wrap", "spill", "spillWrap"};
};

} // namespace fw
