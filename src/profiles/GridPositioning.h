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

// How a zone move places the window, in the words of action names and sentences: "fill zone" when the other
// axis is not kept.
constexpr std::string_view placementPhrase(bool preserveOtherAxis, GridPositioning positioning) {
    if (!preserveOtherAxis) {
        return "fill zone";
    }
    switch (positioning) {
    case GridPositioning::center:
        return "fit axis, other centered";
    case GridPositioning::edge:
        return "fit axis, other at edge";
    case GridPositioning::centerAlongAxis:
        return "slide only, centered";
    case GridPositioning::edgeAlongAxis:
        return "slide only, at edge";
    }
    return "fit axis, other centered";
}

} // namespace fw
