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

// The behaviour in the words of action names and sentences: "stop at edge", "wrap around", ...
constexpr std::string_view edgePhrase(GridEdgeBehavior edge) {
    switch (edge) {
    case GridEdgeBehavior::clamp:
        return "stop at edge";
    case GridEdgeBehavior::wrap:
        return "wrap around";
    case GridEdgeBehavior::spill:
        return "spill to display";
    case GridEdgeBehavior::spillWrap:
        return "spill + wrap";
    }
    return "stop at edge";
}

} // namespace fw
