/*
 * Does the geometry of a window grid: it maps zone numbers to rectangles and cells, points to
 * zones, and zones to neighbours and entry zones. Every calculation first clamps the dividers into
 * 0…1 and sorts its own copy, leaving the stored dividers untouched. Zone numbers and rows and
 * columns counted from 0 convert through cellOf and its inverse, row * columns + column + 1.
 */
#include "profiles/GridSpec.h"

#include <algorithm>
#include <cmath>

namespace fw {
namespace {

// A NaN divider or fraction (only code can make one; reading refuses it) counts as 0, so sorting and
// comparing stay well defined.
double clampFraction(double value) {
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

// Cells along one axis whose dividers are at or before the fraction, capped at the last cell.
std::int64_t cellIndex(const std::vector<double>& dividers, double fraction) {
    // Counting rather than searching lets unsorted dividers work. With dividers {1/3, 2/3}: 0.5
    // passes one divider, giving cell 1, and a point exactly on 1/3 also gives cell 1, so a
    // divider belongs to the cell after it.
    const double at = clampFraction(fraction);
    const auto passed = std::count_if(dividers.begin(), dividers.end(),
                                      [at](double divider) { return clampFraction(divider) <= at; });
    return std::min<std::int64_t>(passed, static_cast<std::int64_t>(dividers.size()));
}

// Row and column of a zone, counted from 0.
struct Cell {
    std::int64_t row = 0;
    std::int64_t column = 0;
};

Cell cellOf(const GridSpec& grid, std::int64_t zone) {
    // Zone 5 in three columns: 4 / 3 = row 1, 4 % 3 = column 1. Callers check the zone with
    // hasZone first.
    return {(zone - 1) / grid.columns(), (zone - 1) % grid.columns()};
}

// A true modulo: -1 steps round to the last index.
std::int64_t wrapIndex(std::int64_t index, std::int64_t count) {
    // Index -1 with count 3: -1 % 3 is -1 in C++, plus 3 is 2, and 2 % 3 stays 2.
    return ((index % count) + count) % count;
}

} // namespace

GridSpec GridSpec::default_() {
    return {evenDividers(3), evenDividers(3)};
}

const std::vector<GridSpec::Preset>& GridSpec::presets() {
    // A function-local static is built once, on the first call, and then shared by every later
    // call.
    static const std::vector<Preset> all{
        {"3x3", "3 × 3", {evenDividers(3), evenDividers(3)}},
        {"halves", "Halves", {{}, evenDividers(2)}},
        {"quarters", "Quarters", {evenDividers(2), evenDividers(2)}},
        {"thirds", "Thirds", {{}, evenDividers(3)}},
        {"center-focus", "Center focus", {{}, {0.25, 0.75}}},
        {"sixths", "Sixths (2 × 3)", {evenDividers(2), evenDividers(3)}},
    };
    return all;
}

std::vector<double> GridSpec::evenDividers(std::int64_t n) {
    std::vector<double> dividers;
    // For n of 0 or 1 the loop never runs, giving a single cell.
    for (std::int64_t k = 1; k < n; ++k) {
        dividers.push_back(static_cast<double>(k) / static_cast<double>(n));
    }
    return dividers;
}

std::vector<double> GridSpec::boundaries(const std::vector<double>& dividers) {
    std::vector<double> edges;
    edges.reserve(dividers.size() + 2);
    edges.push_back(0.0);
    std::transform(dividers.begin(), dividers.end(), std::back_inserter(edges), clampFraction);
    // Clamping puts every divider at or above 0, so sorting after the leading 0 keeps it first.
    // Dividers {0.7, 1.4, 0.2} give {0, 0.2, 0.7, 1, 1}, and repeated edges make zero-width cells.
    std::sort(edges.begin() + 1, edges.end());
    edges.push_back(1.0);
    return edges;
}

std::optional<Rect> GridSpec::rect(std::int64_t zone, const Rect& area) const {
    if (!hasZone(zone)) {
        return std::nullopt;
    }
    const auto cell = cellOf(*this, zone);
    const auto row = static_cast<std::size_t>(cell.row);
    const auto column = static_cast<std::size_t>(cell.column);
    // Zone 5 of a 3 × 3 grid over an area 900 wide: column 1 spans xb[1] = 1/3 to xb[2] = 2/3, so
    // it starts 300 from minX and is 300 wide.
    const auto xb = boundaries(columnDividers);
    const auto yb = boundaries(rowDividers);
    return Rect(area.minX() + xb[column] * area.width(), area.minY() + yb[row] * area.height(),
                (xb[column + 1] - xb[column]) * area.width(), (yb[row + 1] - yb[row]) * area.height());
}

std::int64_t GridSpec::zone(double fractionX, double fractionY) const {
    // In a 3 × 3 grid, the point (0.5, 0.9) lies in row 2 and column 1, giving 2 * 3 + 1 + 1 =
    // zone 8.
    return cellIndex(rowDividers, fractionY) * columns() + cellIndex(columnDividers, fractionX) + 1;
}

GridSpec::MoveAxis GridSpec::moveAxis(std::int64_t from, std::int64_t to) const {
    if (!hasZone(from) || !hasZone(to)) {
        return MoveAxis::none;
    }
    const auto a = cellOf(*this, from);
    const auto b = cellOf(*this, to);
    // The same zone, or a diagonal step, counts as neither axis.
    if (a.row == b.row && a.column != b.column) {
        return MoveAxis::horizontal;
    }
    if (a.column == b.column && a.row != b.row) {
        return MoveAxis::vertical;
    }
    return MoveAxis::none;
}

std::optional<std::int64_t> GridSpec::neighbor(std::int64_t zone, GridDirection direction,
                                               GridEdgeBehavior edge) const {
    if (!hasZone(zone)) {
        return std::nullopt;
    }
    auto [row, column] = cellOf(*this, zone);
    switch (direction) {
    case GridDirection::left:
        --column;
        break;
    case GridDirection::right:
        ++column;
        break;
    case GridDirection::up:
        --row;
        break;
    case GridDirection::down:
        ++row;
        break;
    }
    const bool inside = row >= 0 && row < rows() && column >= 0 && column < columns();
    if (!inside) {
        // Clamp, spill and spillWrap all give nothing once the step leaves the grid; only wrap
        // stays within this grid.
        if (edge != GridEdgeBehavior::wrap) {
            return std::nullopt;
        }
        // Only the axis that moved can be out of range, so the other wrapIndex changes nothing. In
        // a 3 × 3 grid, left from zone 1 makes column -1, which wraps to 2, giving zone 3.
        row = wrapIndex(row, rows());
        column = wrapIndex(column, columns());
    }
    return row * columns() + column + 1;
}

std::int64_t GridSpec::perpendicularIndex(std::int64_t zone, GridDirection direction) const {
    const auto cell = cellOf(*this, zone);
    // Moving horizontally keeps the row, so the row is what carries over to a neighbouring grid.
    return isHorizontal(direction) ? cell.row : cell.column;
}

std::int64_t GridSpec::entryZone(GridDirection direction, std::int64_t perpendicularIndex) const {
    const auto i = perpendicularIndex;
    switch (direction) {
    case GridDirection::left:
        // Travelling left enters at the rightmost column of row i: with 3 columns, i = 1 gives
        // zone 6. Travelling up enters the bottom row, so in a 3 × 3 grid, i = 0 gives zone 7.
        return i * columns() + columns();
    case GridDirection::right:
        return i * columns() + 1;
    case GridDirection::up:
        return (rows() - 1) * columns() + i + 1;
    case GridDirection::down:
        return i + 1;
    }
    // Reached only for a value outside the enum's named cases.
    return i + 1;
}

} // namespace fw
