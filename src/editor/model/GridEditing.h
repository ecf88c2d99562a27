#pragma once

#include "platform/Geometry.h"
#include "profiles/GridSpec.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace fw {

// The editing steps of the grid editor, kept apart from its drawing so that each rule can be checked alone.
namespace gridEditing {

// The smallest cell, as a fraction of the canvas, that dragging a divider may leave on either side of it.
inline constexpr double minCell = 0.05;
// The width, in pixels, of the band around a divider line that picks the divider up.
inline constexpr double grabZone = 14;
// How far, in pixels, the pointer must move from the press before a drag starts.
inline constexpr double dragThreshold = 10;
// The range of the row and column steppers.
inline constexpr std::int64_t minCount = 1;
inline constexpr std::int64_t maxCount = 12;

// Column dividers are drawn as vertical lines, row dividers as horizontal ones.
enum class Axis { rows, columns };

struct Divider {
    Axis axis = Axis::columns;
    std::size_t index = 0;
    bool operator==(const Divider&) const = default;
};

// The grid with one divider moved to `fraction`, kept at least minCell away from its neighbours in the array
// (0 and 1 at the ends). When the neighbours are closer than two minCells the divider lands at the upper one
// minus minCell. A divider index outside the axis leaves the grid as it is.
GridSpec withDivider(GridSpec grid, Divider divider, double fraction);

// The grid with `count` even cells along the axis; the other axis keeps its dividers, dragged or not.
GridSpec withCount(GridSpec grid, Axis axis, std::int64_t count);

// The count a stepper press by `step` (+1 or −1) gives, or nothing when the press does nothing. A stored grid
// may hold more than maxCount cells: stepping down then brings it into range, stepping up does nothing.
std::optional<std::int64_t> steppedCount(std::int64_t count, int step);

// The divider whose grab zone holds `point` on a canvas of `canvas` size (origin top-left). Divider lines sit
// at their stored values, unclamped. Row dividers lie over column dividers and later ones over earlier ones,
// so the topmost wins where zones overlap.
std::optional<Divider> dividerAt(const GridSpec& grid, Size canvas, Point point);

// Whether the pointer has moved far enough from the press to start dragging.
bool dragStarts(Point press, Point now);

// The fraction the dragged divider follows: the pointer's own position along the divider's axis, not the
// distance moved.
double dragFraction(Axis axis, Size canvas, Point pointer);

} // namespace gridEditing
} // namespace fw
