/*
 * Pure grid-editing steps that each take a GridSpec or geometry by value and return a result
 * without touching shared state. A pointer position is hit-tested against the divider lines, a
 * drag position is turned into a fraction of the canvas, and that fraction is applied to one
 * divider within the bounds of its neighbours. The row and column counts are reset to even cells
 * or stepped within the stepper range.
 */
#include "editor/model/GridEditing.h"

#include <algorithm>
#include <cmath>

namespace fw::gridEditing {

namespace {

std::vector<double>& dividersOf(GridSpec& grid, Axis axis) {
    return axis == Axis::rows ? grid.rowDividers : grid.columnDividers;
}

// The length of the canvas across which the axis' dividers are laid out.
double lengthAlong(Axis axis, Size canvas) {
    return axis == Axis::rows ? canvas.height : canvas.width;
}

double positionAlong(Axis axis, Point point) {
    return axis == Axis::rows ? point.y : point.x;
}

std::optional<Divider> topmostHit(const GridSpec& grid, Axis axis, Size canvas, Point point) {
    const auto& dividers = axis == Axis::rows ? grid.rowDividers : grid.columnDividers;
    const double length = lengthAlong(axis, canvas);
    // A hit only counts while the point lies on the canvas across the axis: a row divider's line
    // spans the width, so x is checked against the width, and a column divider's against the
    // height.
    const double across = axis == Axis::rows ? point.x : point.y;
    const double acrossLength = axis == Axis::rows ? canvas.width : canvas.height;
    if (across < 0 || across > acrossLength) {
        return std::nullopt;
    }
    // Walks from the last divider down so the later divider wins overlapping zones. Example:
    // height 400 and a row divider at 0.5 put its line at y 200; a point at y 206 is within
    // grabZone / 2 = 7 and hits.
    for (std::size_t i = dividers.size(); i-- > 0;) {
        if (std::abs(positionAlong(axis, point) - length * dividers[i]) <= grabZone / 2) {
            return Divider{axis, i};
        }
    }
    return std::nullopt;
}

} // namespace

GridSpec withDivider(GridSpec grid, Divider divider, double fraction) {
    auto& dividers = dividersOf(grid, divider.axis);
    if (divider.index >= dividers.size()) {
        return grid;
    }
    // Example: neighbours 0.3 and 0.37 with fraction 0.5 give min(0.32, max(0.35, 0.5)) = 0.32.
    const double lo = divider.index == 0 ? 0.0 : dividers[divider.index - 1];
    const double hi = divider.index + 1 == dividers.size() ? 1.0 : dividers[divider.index + 1];
    // The upper bound goes last on purpose: squeezed between close neighbours, the divider keeps clear of the
    // one after it.
    dividers[divider.index] = std::min(hi - minCell, std::max(lo + minCell, fraction));
    return grid;
}

GridSpec withCount(GridSpec grid, Axis axis, std::int64_t count) {
    // Replaces this axis' dividers with evenDividers(count), so any dragged positions on this axis
    // are discarded.
    dividersOf(grid, axis) = GridSpec::evenDividers(count);
    return grid;
}

std::optional<std::int64_t> steppedCount(std::int64_t count, int step) {
    // Example: count 15 with step +1 clamps to 12, below 15, so nothing; with step −1 it gives 12.
    // Count 12 with +1 clamps to 12, equal to count, so nothing.
    const std::int64_t next = std::clamp<std::int64_t>(count + step, minCount, maxCount);
    if (next == count || (step > 0 && next < count) || (step < 0 && next > count)) {
        return std::nullopt;
    }
    return next;
}

std::optional<Divider> dividerAt(const GridSpec& grid, Size canvas, Point point) {
    // Rows are tried first because row dividers lie over column dividers.
    if (auto row = topmostHit(grid, Axis::rows, canvas, point)) {
        return row;
    }
    return topmostHit(grid, Axis::columns, canvas, point);
}

bool dragStarts(Point press, Point now) {
    // Euclidean distance: a move of (6, 8) is exactly 10 and starts the drag.
    return std::hypot(now.x - press.x, now.y - press.y) >= dragThreshold;
}

double dragFraction(Axis axis, Size canvas, Point pointer) {
    const double length = lengthAlong(axis, canvas);
    // A zero-length axis yields 0 instead of dividing by zero.
    return length > 0 ? positionAlong(axis, pointer) / length : 0.0;
}

} // namespace fw::gridEditing
