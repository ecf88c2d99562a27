#pragma once

#include "platform/MTTouch.h"

#include <span>

namespace fw {

// Measures of a group of contacts in the surface's normalised units, computed in 32-bit floats as the
// contacts carry them.
using TouchList = std::span<const MTTouch* const>;

inline MTPoint position(const MTTouch& touch) {
    return touch.normalized.position;
}

float distance(MTPoint a, MTPoint b);

// The mean position; the list must not be empty.
MTPoint centroid(TouchList touches);

// The mean distance of the contacts from their centroid; 0 for fewer than two.
float spread(TouchList touches);

// The largest distance between two of the contacts; 0 for fewer than two.
float greatestDistance(TouchList touches);

} // namespace fw
