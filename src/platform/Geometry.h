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

// The rectangle that stands in `to` as rect stands in `from`: at the same place and of the same size
// relative to it, each length at most the whole of it and its place kept inside it.
inline Rect carriedOnto(const Rect& rect, const Rect& from, const Rect& to) {
    const double rw = std::clamp(rect.width() / from.width(), 0.0, 1.0);
    const double rh = std::clamp(rect.height() / from.height(), 0.0, 1.0);
    const double rx = std::min(std::max((rect.minX() - from.minX()) / from.width(), 0.0), 1 - rw);
    const double ry = std::min(std::max((rect.minY() - from.minY()) / from.height(), 0.0), 1 - rh);
    return {to.minX() + rx * to.width(), to.minY() + ry * to.height(), rw * to.width(), rh * to.height()};
}

} // namespace fw
