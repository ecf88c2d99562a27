#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace fw {

// Global coordinates: origin at the top-left corner of the primary display, y growing downward, in points.
// Screen frames that come y-up are converted at the seam (see Displays).
struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height)
        : origin{x, y}
        , size{width, height} {}
    Rect(Point origin, Size size)
        : origin(origin)
        , size(size) {}

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    Point center() const { return {midX(), midY()}; }
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool operator==(const Rect&) const = default;
};

// The area two rectangles share; 0 when they do not overlap or only touch.
inline double overlapArea(const Rect& a, const Rect& b) {
    const double width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return width > 0 && height > 0 ? width * height : 0;
}

// The first candidate that shares the most area with rect; the first candidate when none overlaps it;
// nothing when there are no candidates.
inline std::optional<std::size_t> largestOverlap(const std::vector<Rect>& candidates, const Rect& rect) {
    std::optional<std::size_t> best;
    double bestArea = -1;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const double area = overlapArea(candidates[i], rect);
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

} // namespace fw
