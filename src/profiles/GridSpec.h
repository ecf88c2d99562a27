#pragma once

#include "platform/Geometry.h"
#include "profiles/GridDirection.h"
#include "profiles/GridEdgeBehavior.h"
#include "profiles/RecordFields.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// A window grid: the usable area of a display cut into rows and columns by divider fractions. Zones are
// numbered from 1, row by row from the minimum y edge (the top, in y-down coordinates), left to right.
//
// The dividers are kept exactly as given (unsorted, out of range, repeated): the grid editor and the
// files round-trip them untouched, and every calculation clamps and sorts its own copy.
struct GridSpec {
    enum class MoveAxis { horizontal, vertical, none };
    struct Preset;

    std::vector<double> rowDividers;
    std::vector<double> columnDividers;

    // 3 × 3, used when a profile has no grid.
    static GridSpec default_();
    // The built-in grids the grid editor offers, in menu order.
    static const std::vector<Preset>& presets();
    // The dividers of n equal cells: k / n for k = 1 to n − 1; none for n below 2.
    static std::vector<double> evenDividers(std::int64_t n);
    // The cell edges along one axis: the dividers clamped into 0…1 and sorted, with 0 in front and 1 behind.
    static std::vector<double> boundaries(const std::vector<double>& dividers);

    std::int64_t rows() const { return static_cast<std::int64_t>(rowDividers.size()) + 1; }
    std::int64_t columns() const { return static_cast<std::int64_t>(columnDividers.size()) + 1; }
    std::int64_t zoneCount() const { return rows() * columns(); }
    bool hasZone(std::int64_t zone) const { return zone >= 1 && zone <= zoneCount(); }

    // The zone's rectangle inside area, or nothing for a zone number outside the grid.
    std::optional<Rect> rect(std::int64_t zone, const Rect& area) const;
    // The zone under a point given as fractions of the area; points outside land in an edge zone.
    std::int64_t zone(double fractionX, double fractionY) const;
    MoveAxis moveAxis(std::int64_t from, std::int64_t to) const;
    // The zone one cell away; off the grid only `wrap` gives a zone (round the same row or column).
    std::optional<std::int64_t> neighbor(std::int64_t zone, GridDirection direction,
                                         GridEdgeBehavior edge) const;
    // The zone's row for a horizontal direction, its column for a vertical one, counted from 0.
    std::int64_t perpendicularIndex(std::int64_t zone, GridDirection direction) const;
    // The zone at which a window travelling in direction enters this grid from a neighbouring display.
    std::int64_t entryZone(GridDirection direction, std::int64_t perpendicularIndex) const;

    bool operator==(const GridSpec&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("rowDividers", self.rowDividers);
        f.required("columnDividers", self.columnDividers);
    }
    static JsonResult<GridSpec> fromJson(const Json& j, const JsonPath& at) {
        return readRecord<GridSpec>(j, at);
    }
    Json toJson() const { return writeRecord(*this); }
};

struct GridSpec::Preset {
    std::string id;
    std::string name;
    GridSpec grid;
};

template <> struct EnumStrings<GridSpec::MoveAxis> {
    static constexpr std::array<std::string_view, 3> names{"horizontal", "vertical", "none"};
};

} // namespace fw
