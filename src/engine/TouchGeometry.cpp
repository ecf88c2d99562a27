/*
 * Reduces a list of contact pointers to single measures of their layout, each read through
 * position(): the mean point, the mean distance from it, and the widest distance between any two.
 */
#include "engine/TouchGeometry.h"

#include <algorithm>
#include <cmath>

namespace fw {

float distance(MTPoint a, MTPoint b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

MTPoint centroid(TouchList touches) {
    float x = 0;
    float y = 0;
    for (const MTTouch* touch : touches) {
        x += position(*touch).x;
        y += position(*touch).y;
    }
    // An empty list divides by zero here; spread avoids that with its early return.
    const auto count = static_cast<float>(touches.size());
    return {x / count, y / count};
}

float spread(TouchList touches) {
    if (touches.size() < 2) {
        return 0;
    }
    const MTPoint center = centroid(touches);
    float sum = 0;
    for (const MTTouch* touch : touches) {
        sum += distance(position(*touch), center);
    }
    return sum / static_cast<float>(touches.size());
}

float greatestDistance(TouchList touches) {
    float greatest = 0;
    for (std::size_t i = 0; i < touches.size(); ++i) {
        // Each pair is compared once, so three contacts give (0,1), (0,2) and (1,2).
        for (std::size_t j = i + 1; j < touches.size(); ++j) {
            greatest = std::max(greatest, distance(position(*touches[i]), position(*touches[j])));
        }
    }
    return greatest;
}

} // namespace fw
