#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <string_view>

namespace fw {

// The direction of a zone move within the window grid, and across to a neighbouring display.
enum class GridDirection { left, right, up, down };

template <> struct EnumStrings<GridDirection> {
    static constexpr std::array<std::string_view, 4> names{"left", "right", "up", "down"};
};

constexpr bool isHorizontal(GridDirection direction) {
    return direction == GridDirection::left || direction == GridDirection::right;
}

} // namespace fw
