#include "platform/linux/x11/Struts.h"

#include <algorithm>

namespace fw {

namespace {

// A band from its edge's start to its end, both inclusive, as EWMH counts them.
Rect band(double x, double y, double width, double height) {
    return {x, y, std::max(width, 0.0), std::max(height, 0.0)};
}

// A band's inner edge, where the dock that reserves it ends, lies on the monitor the dock sits on. A band
// that runs past a whole monitor to get there (a dock at the top of the lower of two stacked monitors, whose
// band reaches from the screen's top edge) belongs to another monitor, and leaves this one whole.
bool endsWithin(double edge, double start, double end) {
    return edge > start && edge < end;
}

} // namespace

std::optional<Strut> Strut::fromPartial(std::span<const std::uint32_t> v) {
    if (v.size() != 12) {
        return std::nullopt;
    }
    return Strut{double(v[0]), double(v[1]), double(v[2]), double(v[3]), double(v[4]),  double(v[5]),
                 double(v[6]), double(v[7]), double(v[8]), double(v[9]), double(v[10]), double(v[11])};
}

std::optional<Strut> Strut::fromFull(std::span<const std::uint32_t> v, Size screen) {
    if (v.size() != 4) {
        return std::nullopt;
    }
    const double lastY = screen.height - 1, lastX = screen.width - 1;
    return Strut{double(v[0]), double(v[1]), double(v[2]), double(v[3]), 0, lastY, 0, lastY, 0, lastX, 0,
                 lastX};
}

Rect usableArea(const Rect& monitor, const std::vector<Strut>& struts, Size screen) {
    double minX = monitor.minX(), minY = monitor.minY(), maxX = monitor.maxX(), maxY = monitor.maxY();
    const auto withinX = [&](double edge) { return endsWithin(edge, monitor.minX(), monitor.maxX()); };
    const auto withinY = [&](double edge) { return endsWithin(edge, monitor.minY(), monitor.maxY()); };
    for (const Strut& s : struts) {
        if (s.left > 0 && withinX(s.left) &&
            overlapArea(monitor, band(0, s.leftStartY, s.left, s.leftEndY - s.leftStartY + 1)) > 0) {
            minX = std::max(minX, s.left);
        }
        if (s.right > 0 && withinX(screen.width - s.right) &&
            overlapArea(monitor, band(screen.width - s.right, s.rightStartY, s.right,
                                      s.rightEndY - s.rightStartY + 1)) > 0) {
            maxX = std::min(maxX, screen.width - s.right);
        }
        if (s.top > 0 && withinY(s.top) &&
            overlapArea(monitor, band(s.topStartX, 0, s.topEndX - s.topStartX + 1, s.top)) > 0) {
            minY = std::max(minY, s.top);
        }
        if (s.bottom > 0 && withinY(screen.height - s.bottom) &&
            overlapArea(monitor, band(s.bottomStartX, screen.height - s.bottom,
                                      s.bottomEndX - s.bottomStartX + 1, s.bottom)) > 0) {
            maxY = std::min(maxY, screen.height - s.bottom);
        }
    }
    // Docks on opposite edges that overlap leave an empty area at the monitor's edge.
    minX = std::min(minX, maxX);
    minY = std::min(minY, maxY);
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace fw
