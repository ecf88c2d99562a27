/*
 * Flips screen rectangles and points between y-up screen coordinates and y-down global
 * coordinates.
 */
#include "platform/Displays.h"

namespace fw {

Rect flipScreenRect(const Rect& rect, double primaryMaxY) {
    // For example, height 100 at y 0 with primaryMaxY 900 gives global y 800.
    return {rect.minX(), primaryMaxY - rect.maxY(), rect.width(), rect.height()};
}

Point flipScreenPoint(Point point, double primaryMaxY) {
    return {point.x, primaryMaxY - point.y};
}

} // namespace fw
