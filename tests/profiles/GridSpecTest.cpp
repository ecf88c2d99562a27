/*
 * Tests GridSpec, a layout of row and column divider fractions over an area. Zones are numbered
 * from 1, row by row from the top left. rect places a zone inside an area, and zone finds the cell
 * under a fractional point. neighbor, moveAxis, perpendicularIndex and entryZone handle moves
 * within the grid and onto another display's grid. The last tests cover presets and JSON.
 */
#include "profiles/GridSpec.h"

#include "base/JsonValue.h"

#include <gtest/gtest.h>

namespace fw {

// Lets gtest print a Rect in failure messages as (minX, minY, width, height).
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.minX() << ", " << r.minY() << ", " << r.width() << ", " << r.height() << ")";
}

namespace {

// Zone edges are products of fractions such as 2/3 and are never rounded, so they match to within a hair.
::testing::AssertionResult nearRect(const std::optional<Rect>& actual, const Rect& expected) {
    constexpr double tolerance = 1e-9;
    const auto near = [](double a, double b) {
        // The tolerance is relative above magnitude 1 and absolute below it. For b = 1200 the
        // allowance is 1.2e-6; for b = 0.5 it is 1e-9.
        return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
    };
    if (actual && near(actual->minX(), expected.minX()) && near(actual->minY(), expected.minY()) &&
        near(actual->width(), expected.width()) && near(actual->height(), expected.height())) {
        return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure()
                   << "expected " << ::testing::PrintToString(expected) << ", got ";
    // An empty result prints as "nothing".
    return actual ? failure << ::testing::PrintToString(*actual) : failure << "nothing";
}

GridSpec columnsOnly(std::vector<double> columnDividers) {
    // With no row dividers the grid has a single row.
    return {{}, std::move(columnDividers)};
}

const GridSpec& preset(std::string_view id) {
    for (const auto& p : GridSpec::presets()) {
        if (p.id == id) {
            return p.grid;
        }
    }
    // Throws with the id when no preset matches, failing the test outright.
    throw std::out_of_range(std::string(id));
}

TEST(GridSpec, DefaultIsThreeByThreeAndZonesRunRowByRowFromTopLeft) {
    const auto grid = GridSpec::default_();
    EXPECT_EQ(grid.zoneCount(), 9);
    // 1200 × 900 in thirds gives 400 × 300 cells; zone 5 is the middle row and column, at (400,
    // 300).
    const Rect area(0, 0, 1200, 900);
    EXPECT_TRUE(nearRect(grid.rect(1, area), Rect(0, 0, 400, 300)));
    EXPECT_TRUE(nearRect(grid.rect(5, area), Rect(400, 300, 400, 300)));
    EXPECT_TRUE(nearRect(grid.rect(9, area), Rect(800, 600, 400, 300)));
    // Zones run 1 to 9; 0, 10 and -1 give no rect.
    EXPECT_FALSE(grid.rect(0, area));
    EXPECT_FALSE(grid.rect(10, area));
    EXPECT_FALSE(grid.rect(-1, area));
}

TEST(GridSpec, RectsSitInsideAnOffsetArea) {
    // A second display left of and above the primary one: negative origins in global coordinates.
    const GridSpec grid{GridSpec::evenDividers(2), GridSpec::evenDividers(2)};
    // Zone 4 is the bottom-right quarter: -1000 + 1000/2 = -500 and -500 + 500/2 = -250.
    EXPECT_TRUE(nearRect(grid.rect(4, Rect(-1000, -500, 1000, 500)), Rect(-500, -250, 500, 250)));
}

TEST(GridSpec, GridWithoutDividersIsOneZoneCoveringTheArea) {
    const GridSpec grid;
    const Rect area(10, 20, 300, 200);
    EXPECT_EQ(grid.zoneCount(), 1);
    EXPECT_EQ(grid.rect(1, area), area);
    EXPECT_FALSE(grid.rect(2, area));
    // With a single zone, any point maps to 1, even outside 0..1.
    EXPECT_EQ(grid.zone(-5, 9), 1);
    EXPECT_EQ(grid.neighbor(1, GridDirection::right, GridEdgeBehavior::clamp), std::nullopt);
    // Wrap on a single zone returns the zone itself, while clamp returns nothing.
    EXPECT_EQ(grid.neighbor(1, GridDirection::up, GridEdgeBehavior::wrap), 1);
}

TEST(GridSpec, OneRowOfFiveColumns) {
    const auto grid = columnsOnly(GridSpec::evenDividers(5));
    const Rect area(0, 0, 1000, 100);
    // Five columns of 200 each; zone 3 starts at 2 × 200 = 400.
    EXPECT_TRUE(nearRect(grid.rect(3, area), Rect(400, 0, 200, 100)));
    EXPECT_EQ(grid.zone(0.99, 0.5), 5);
    EXPECT_EQ(grid.neighbor(5, GridDirection::right, GridEdgeBehavior::wrap), 1);
    EXPECT_EQ(grid.neighbor(3, GridDirection::down, GridEdgeBehavior::wrap), 3);
    EXPECT_EQ(grid.neighbor(3, GridDirection::down, GridEdgeBehavior::clamp), std::nullopt);
    // Entering upward lands in the bottom row, which here is the only row. Column index 4, counted
    // from 0, gives zone 5. Entering leftward lands in the rightmost column.
    EXPECT_EQ(grid.entryZone(GridDirection::up, 4), 5);
    EXPECT_EQ(grid.entryZone(GridDirection::left, 0), 5);
}

TEST(GridSpec, CenterFocusPresetHasAWideMiddleColumn) {
    EXPECT_TRUE(nearRect(preset("center-focus").rect(2, Rect(0, 0, 1000, 800)), Rect(250, 0, 500, 800)));
}

TEST(GridSpec, UnsortedDividersWorkAsSortedButAreStoredAsGiven) {
    const auto unsorted = columnsOnly({0.75, 0.25});
    const auto sorted = columnsOnly({0.25, 0.75});
    const Rect area(0, 0, 1000, 800);
    for (std::int64_t z = 1; z <= 3; ++z) {
        EXPECT_EQ(unsorted.rect(z, area), sorted.rect(z, area)) << z;
    }
    for (const double x : {0.0, 0.2, 0.25, 0.5, 0.75, 0.9}) {
        EXPECT_EQ(unsorted.zone(x, 0.5), sorted.zone(x, 0.5)) << x;
    }
    EXPECT_NE(unsorted, sorted);
    // Geometry sorts the dividers, but equality and JSON keep the order they were given in.
    EXPECT_EQ(unsorted.toJson()["columnDividers"], Json::parse("[0.75, 0.25]"));
}

TEST(GridSpec, OutOfRangeDividersClampToTheEdgesAsEmptyCells) {
    const auto grid = columnsOnly({1.5, -0.2});
    const Rect area(0, 0, 1000, 800);
    // Dividers are clamped to 0..1 and sorted: 1.5 becomes 1 and -0.2 becomes 0. Adding the outer
    // edges gives 0, 0, 1, 1, which is three cells of widths 0, 1000 and 0.
    EXPECT_EQ(GridSpec::boundaries(grid.columnDividers), (std::vector<double>{0, 0, 1, 1}));
    EXPECT_TRUE(nearRect(grid.rect(1, area), Rect(0, 0, 0, 800)));
    EXPECT_TRUE(nearRect(grid.rect(2, area), Rect(0, 0, 1000, 800)));
    EXPECT_TRUE(nearRect(grid.rect(3, area), Rect(1000, 0, 0, 800)));
    // Points land in the last cell at or after them, never beyond the grid.
    EXPECT_EQ(grid.zone(0.5, 0.5), 2);
    // 1.0 is the start of the empty third cell, so it maps to zone 3.
    EXPECT_EQ(grid.zone(1.0, 0.5), 3);
}

TEST(GridSpec, EqualDividersGiveAZeroSizedCell) {
    const auto grid = columnsOnly({0.5, 0.5});
    EXPECT_TRUE(nearRect(grid.rect(2, Rect(0, 0, 100, 100)), Rect(50, 0, 0, 100)));
    // x = 0.5 is both edges of the empty cell 2; the last cell starting at or before it is 3.
    EXPECT_EQ(grid.zone(0.5, 0), 3);
}

TEST(GridSpec, NaNDividersAndFractionsCountAsZero) {
    const auto grid = columnsOnly({std::nan(""), 0.5});
    EXPECT_EQ(GridSpec::boundaries(grid.columnDividers), (std::vector<double>{0, 0, 0.5, 1}));
    // A NaN point is treated as 0. The cells start at 0, 0 and 0.5, so the last cell starting at 0
    // is zone 2.
    EXPECT_EQ(grid.zone(std::nan(""), 0), 2);
}

TEST(GridSpec, ZoneUnderAPointOnHalves) {
    const auto& halves = preset("halves");
    struct Case {
        double x;
        std::int64_t zone;
    };
    // A point on the divider goes to the right half, and points outside 0..1 go to the nearer end
    // column.
    for (const auto c : {Case{0.5, 2}, Case{0.49, 1}, Case{-3, 1}, Case{7, 2}}) {
        EXPECT_EQ(halves.zone(c.x, 0.5), c.zone) << c.x;
    }
}

TEST(GridSpec, ZoneUnderAPointOnUnevenRowsAndColumns) {
    // One row divider at 0.1 and column dividers at 0.6 and 0.9 make 2 rows × 3 columns.
    const GridSpec grid{{0.1}, {0.6, 0.9}};
    EXPECT_EQ(grid.zone(0.05, 0.05), 1);
    EXPECT_EQ(grid.zone(0.7, 0.05), 2);
    EXPECT_EQ(grid.zone(0.95, 0.5), 6);
    // A point on both a row and a column divider goes to the later cell in each: row 2, column 2,
    // which is zone 5.
    EXPECT_EQ(grid.zone(0.6, 0.1), 5);
    // Zone 6 is row 2, column 3: x runs 900 to 1000 and y runs 100 to 1000.
    EXPECT_TRUE(nearRect(grid.rect(6, Rect(0, 0, 1000, 1000)), Rect(900, 100, 100, 900)));
}

TEST(GridSpec, NeighbourOnTheDefaultGrid) {
    const auto grid = GridSpec::default_();
    using D = GridDirection;
    using E = GridEdgeBehavior;
    struct Case {
        std::int64_t zone;
        D direction;
        E edge;
        std::optional<std::int64_t> expected;
    };
    // Wrap crosses to the opposite side in the same row or column: 1 up gives 7 and 9 down gives
    // 3. spill moves within the grid (5 down gives 8) but gives nullopt at an edge, and so does
    // spillWrap. Zones outside 1 to 9 have no neighbor.
    const Case cases[] = {
        {3, D::right, E::clamp, std::nullopt},
        {3, D::right, E::wrap, 1},
        {1, D::up, E::wrap, 7},
        {1, D::left, E::wrap, 3},
        {9, D::down, E::wrap, 3},
        {5, D::down, E::spill, 8},
        {3, D::right, E::spillWrap, std::nullopt},
        {7, D::down, E::spill, std::nullopt},
        {5, D::left, E::clamp, 4},
        {5, D::up, E::clamp, 2},
        {0, D::right, E::wrap, std::nullopt},
        {10, D::left, E::wrap, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.zone) + " " + std::string(toString(c.direction)) + " " +
                     std::string(toString(c.edge)));
        EXPECT_EQ(grid.neighbor(c.zone, c.direction, c.edge), c.expected);
    }
}

TEST(GridSpec, MoveAxisOnTheDefaultGrid) {
    const auto grid = GridSpec::default_();
    using A = GridSpec::MoveAxis;
    // Zones 1 and 3 share a row, so the move is horizontal; 1 and 7 share a column, so it is
    // vertical. Zones that share neither, the same zone twice, or an out-of-range zone all give
    // none.
    EXPECT_EQ(grid.moveAxis(1, 3), A::horizontal);
    EXPECT_EQ(grid.moveAxis(1, 7), A::vertical);
    EXPECT_EQ(grid.moveAxis(1, 5), A::none);
    EXPECT_EQ(grid.moveAxis(2, 2), A::none);
    EXPECT_EQ(grid.moveAxis(0, 1), A::none);
    EXPECT_EQ(grid.moveAxis(9, 10), A::none);
}

TEST(GridSpec, PerpendicularIndexAndEntryZoneAcrossDisplays) {
    const auto grid = GridSpec::default_();
    // Zone 6 is row 1, column 2, counted from 0. A left move keeps the row index; an up move keeps
    // the column index.
    EXPECT_EQ(grid.perpendicularIndex(6, GridDirection::left), 1);
    EXPECT_EQ(grid.perpendicularIndex(6, GridDirection::up), 2);
    // Entering leftward lands in the rightmost column of that row (6), and rightward in the
    // leftmost (4). Entering upward lands in the bottom row (9 for column 2), and downward in the
    // top row (1 for column 0).
    EXPECT_EQ(grid.entryZone(GridDirection::left, 1), 6);
    EXPECT_EQ(grid.entryZone(GridDirection::right, 1), 4);
    EXPECT_EQ(grid.entryZone(GridDirection::up, 2), 9);
    EXPECT_EQ(grid.entryZone(GridDirection::down, 0), 1);
    // A window leaving a 2 × 3 grid enters a 3 × 3 one in the same row.
    const auto& sixths = preset("sixths");
    // In sixths, zone 6 is in row 1 of 2. Entering the 3 × 3 grid rightward at row 1 gives its
    // leftmost cell, 4.
    EXPECT_EQ(grid.entryZone(GridDirection::right, sixths.perpendicularIndex(6, GridDirection::right)), 4);
}

TEST(GridSpec, EvenDividers) {
    // A count of one or less yields no dividers.
    EXPECT_TRUE(GridSpec::evenDividers(1).empty());
    EXPECT_TRUE(GridSpec::evenDividers(0).empty());
    EXPECT_TRUE(GridSpec::evenDividers(-3).empty());
    EXPECT_EQ(GridSpec::evenDividers(4), (std::vector<double>{0.25, 0.5, 0.75}));
    // Dividers are i/n for i = 1 to n-1.
    EXPECT_EQ(GridSpec::evenDividers(3), (std::vector<double>{1.0 / 3, 2.0 / 3}));
}

TEST(GridSpec, PresetsInMenuOrder) {
    struct Expected {
        const char* id;
        const char* name;
        std::int64_t rows, columns;
    };
    const Expected expected[] = {
        {"3x3", "3 \u00d7 3", 3, 3},
        {"halves", "Halves", 1, 2},
        {"quarters", "Quarters", 2, 2},
        {"thirds", "Thirds", 1, 3},
        {"center-focus", "Center focus", 1, 3},
        {"sixths", "Sixths (2 \u00d7 3)", 2, 3},
    };
    const auto& presets = GridSpec::presets();
    // The menu order is fixed, so the table must match entry by entry.
    ASSERT_EQ(presets.size(), std::size(expected));
    for (std::size_t i = 0; i < presets.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(presets[i].id, expected[i].id);
        EXPECT_EQ(presets[i].name, expected[i].name);
        EXPECT_EQ(presets[i].grid.rows(), expected[i].rows);
        EXPECT_EQ(presets[i].grid.columns(), expected[i].columns);
    }
    // The first preset is the default grid.
    EXPECT_EQ(presets[0].grid, GridSpec::default_());
}

TEST(GridSpec, JsonRoundTripAndFailures) {
    const auto in = Json::parse(R"({"rowDividers": [0.5], "columnDividers": [0.75, 0.25, 3], "extra": 1})");
    auto grid = readJsonValue<GridSpec>(in, JsonPath().member("grid"));
    ASSERT_TRUE(grid) << grid.error().describe();
    // The unknown "extra" member is dropped. The out-of-range 3 is kept as given and written as a
    // number equal to 3.0.
    EXPECT_EQ(grid->toJson(), Json::parse(R"({"rowDividers": [0.5], "columnDividers": [0.75, 0.25, 3.0]})"));

    // Both divider arrays are required, though either may be empty. Each case fails for one
    // reason: a missing array, null, a non-array, a non-number element, or a top level that is not
    // an object.
    const char* failing[] = {
        R"({"rowDividers": []})",
        R"({"columnDividers": []})",
        R"({"rowDividers": [], "columnDividers": ["0.5"]})",
        R"({"rowDividers": null, "columnDividers": []})",
        R"({"rowDividers": 0.5, "columnDividers": []})",
        R"([])",
    };
    for (const char* text : failing) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readJsonValue<GridSpec>(Json::parse(text), JsonPath().member("grid")));
    }
}

} // namespace
} // namespace fw
