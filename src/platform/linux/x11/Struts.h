#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace fw {

// The space a dock reserves along the edges of the X screen (not of a monitor), in X coordinates, with the
// span of each band along its edge: _NET_WM_STRUT_PARTIAL, or _NET_WM_STRUT, whose bands run the whole edge.
struct Strut {
    double left = 0, right = 0, top = 0, bottom = 0;
    double leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    double topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
    bool operator==(const Strut&) const = default;

    // From the 12 values of _NET_WM_STRUT_PARTIAL; nothing for another count.
    static std::optional<Strut> fromPartial(std::span<const std::uint32_t> values);
    // From the 4 values of _NET_WM_STRUT, on a screen of this size; nothing for another count.
    static std::optional<Strut> fromFull(std::span<const std::uint32_t> values, Size screen);
};

// The part of a monitor (X coordinates) that no dock's band reaches into. A band cuts a monitor only where it
// crosses the monitor and ends inside it, so a dock on one monitor leaves the others whole, even one its band
// runs past on the way from the screen's edge.
Rect usableArea(const Rect& monitor, const std::vector<Strut>& struts, Size screen);

} // namespace fw
