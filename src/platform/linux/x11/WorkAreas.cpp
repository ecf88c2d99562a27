#include "platform/linux/x11/WorkAreas.h"

#include <algorithm>

namespace fw {

std::vector<Rect> workAreasFrom(std::span<const std::uint32_t> values) {
    if (values.size() % 4 != 0) {
        return {};
    }
    std::vector<Rect> areas;
    for (std::size_t i = 0; i < values.size(); i += 4) {
        areas.emplace_back(double(values[i]), double(values[i + 1]), double(values[i + 2]),
                           double(values[i + 3]));
    }
    return areas;
}

Rect withinWorkAreas(const Rect& usable, const std::vector<Rect>& workAreas) {
    const auto best = largestOverlap(workAreas, usable);
    if (!best || overlapArea(workAreas[*best], usable) <= 0) {
        return usable;
    }
    const Rect& area = workAreas[*best];
    const double left = std::max(usable.minX(), area.minX());
    const double top = std::max(usable.minY(), area.minY());
    return {left, top, std::min(usable.maxX(), area.maxX()) - left,
            std::min(usable.maxY(), area.maxY()) - top};
}

} // namespace fw
