/*
 * Exercises the grid editor's geometry: dragging a divider within fractional bounds, the row and
 * column steppers, the 7-pixel hit zones around drawn lines, and turning pointer positions into
 * drag fractions. Dividers are fractions of the canvas from 0 to 1, and each axis keeps its own
 * list.
 */
#include "editor/model/GridEditing.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fw::gridEditing {
namespace {

using Dividers = std::vector<double>;

// Builds a GridSpec from row dividers first, then column dividers.
GridSpec grid(Dividers rows, Dividers columns) {
    return GridSpec{std::move(rows), std::move(columns)};
}

// Compares divider lists element by element within 1e-12, since values such as 1/3 are not exact
// in binary; a size mismatch ends the check at once.
void expectDividers(const Dividers& actual, const Dividers& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << "divider " << i;
    }
}

TEST(GridEditingTest, DraggingADividerKeepsAMinimumCellOnBothSides) {
    const double third = 1.0 / 3, twoThirds = 2.0 / 3;
    struct Case {
        const char* name;
        Dividers columns;
        std::size_t index;
        double to;
        Dividers expected;
    };
    // The minimum cell is 0.05. A moved divider stays at least that far from the previous divider
    // (or 0) and from the next one (or 1). In "squeezed", the lower bound is 0.4 + 0.05 = 0.45 and
    // the upper bound is 0.48 - 0.05 = 0.43, so the result is 0.43. In "unsorted", the bounds are
    // 0.85 and 0.15, which gives 0.15.
    const Case cases[] = {
        {"free move", {third, twoThirds}, 0, 0.2, {0.2, twoThirds}},
        {"far left stops at the minimum cell", {third, twoThirds}, 0, -0.4, {0.05, twoThirds}},
        {"exactly the minimum cell", {third, twoThirds}, 0, 0.05, {0.05, twoThirds}},
        {"just above the minimum cell", {third, twoThirds}, 0, 0.051, {0.051, twoThirds}},
        {"past the next divider", {third, twoThirds}, 0, 0.9, {twoThirds - 0.05, twoThirds}},
        {"last divider against the right edge", {third, twoThirds}, 1, 1.3, {third, 0.95}},
        {"last divider against the previous one", {third, twoThirds}, 1, 0.1, {third, third + 0.05}},
        {"single divider", {0.5}, 0, 0.99, {0.95}},
        // Neighbours closer than two minimum cells: the upper bound wins.
        {"squeezed", {0.4, 0.45, 0.48}, 1, 0.1, {0.4, 0.43, 0.48}},
        // Neighbours are taken by array position, as stored, even when out of order.
        {"unsorted neighbours", {0.8, 0.5, 0.2}, 1, 0.5, {0.8, 0.15, 0.2}},
        {"index past the end changes nothing", {0.5}, 3, 0.2, {0.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses a single row divider at 0.5, so that the check below can prove that
        // moving a column leaves the rows alone.
        const GridSpec moved = withDivider(grid({0.5}, c.columns), {Axis::columns, c.index}, c.to);
        expectDividers(moved.columnDividers, c.expected);
        expectDividers(moved.rowDividers, {0.5}); // the other axis is left alone
    }
    // The row axis clamps the same way: a drag to 0 stops at the 0.05 minimum.
    const GridSpec rowMoved = withDivider(grid({0.5}, {0.3}), {Axis::rows, 0}, 0.0);
    expectDividers(rowMoved.rowDividers, {0.05});
    expectDividers(rowMoved.columnDividers, {0.3});
}

TEST(GridEditingTest, StepperCountsMakeOneAxisEvenAndKeepTheOther) {
    // The first column is dragged off its even spacing, so the steppers can be seen to keep it.
    const GridSpec dragged = withDivider(GridSpec::default_(), {Axis::columns, 0}, 0.1);
    // Changing the row count respaces only the rows, evenly: going to 4 and back to 3 gives
    // thirds, not the earlier positions.
    const GridSpec rowsUpAndDown = withCount(withCount(dragged, Axis::rows, 4), Axis::rows, 3);
    expectDividers(rowsUpAndDown.rowDividers, {1.0 / 3, 2.0 / 3});
    expectDividers(rowsUpAndDown.columnDividers, dragged.columnDividers);

    // A count of 1 leaves an axis with no dividers, so a grid of 1 by 1 has a single zone.
    const GridSpec single = withCount(withCount(dragged, Axis::rows, 1), Axis::columns, 1);
    EXPECT_TRUE(single.rowDividers.empty());
    EXPECT_TRUE(single.columnDividers.empty());
    EXPECT_EQ(single.zoneCount(), 1);

    // Twelve per axis gives 11 dividers each and 12 × 12 = 144 zones.
    const GridSpec largest = withCount(withCount(dragged, Axis::rows, 12), Axis::columns, 12);
    EXPECT_EQ(largest.zoneCount(), 144);
    EXPECT_EQ(largest.columnDividers.size(), 11u);
}

TEST(GridEditingTest, SteppersStayInsideOneToTwelve) {
    struct Case {
        std::int64_t count;
        int step;
        std::optional<std::int64_t> expected;
    };
    // steppedCount returns nothing when the step would leave 1 to 12. A stored count beyond the
    // range, such as 15, steps down to 12 rather than 14, and cannot step further out.
    const Case cases[] = {
        {1, -1, std::nullopt},  {1, +1, 2},   {2, -1, 1},   {11, +1, 12},
        {12, +1, std::nullopt}, {12, -1, 11}, {15, -1, 12}, {15, +1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " by " + std::to_string(c.step));
        EXPECT_EQ(steppedCount(c.count, c.step), c.expected);
    }
}

TEST(GridEditingTest, GrabZonesAreFourteenPixelsAroundTheLines) {
    // A 300 × 200 canvas with columns at 100 and 200 and a row at 100.
    const GridSpec g = grid({0.5}, {1.0 / 3, 2.0 / 3});
    // The column lines fall at 1/3 × 300 = 100 and 2/3 × 300 = 200, and the row line at 0.5 × 200
    // = 100. Each line grabs points up to 7 pixels away on either side, 14 pixels in all.
    const Size canvas{300, 200};
    struct Case {
        const char* name;
        Point point;
        std::optional<Divider> expected;
    };
    // A point 92.9 is 7.1 pixels from the line at 100, so it misses. Where a row and a column
    // cross, the row is chosen.
    const Case cases[] = {
        {"on the first column line", {100, 40}, Divider{Axis::columns, 0}},
        {"7 pixels left of it", {93, 40}, Divider{Axis::columns, 0}},
        {"just beyond 7 pixels", {92.9, 40}, std::nullopt},
        {"7 pixels right of the second", {207, 160}, Divider{Axis::columns, 1}},
        {"just beyond 7 pixels right", {207.1, 160}, std::nullopt},
        {"on the row line", {40, 107}, Divider{Axis::rows, 0}},
        {"just below the row's zone", {40, 107.1}, std::nullopt},
        {"a crossing picks the row, drawn on top", {100, 100}, Divider{Axis::rows, 0}},
        {"inside a cell", {50, 50}, std::nullopt},
        {"beside the canvas", {100, 240}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dividerAt(g, canvas, c.point), c.expected);
    }
    // Stored values are drawn where they are, out of range or not; the later of two close lines lies on top.
    EXPECT_EQ(dividerAt(grid({}, {1.02}), canvas, {305, 10}), (Divider{Axis::columns, 0}));
    EXPECT_EQ(dividerAt(grid({}, {0.5, 0.51}), canvas, {150, 10}), (Divider{Axis::columns, 1}));
    // With no dividers on either axis, nothing can be grabbed.
    EXPECT_EQ(dividerAt(grid({}, {}), canvas, {150, 100}), std::nullopt);
}

TEST(GridEditingTest, DragStartsAfterTenPixelsAndFollowsThePointer) {
    // A drag begins once the pointer has moved at least 10 pixels in straight-line distance; 9.9
    // pixels is not enough.
    EXPECT_FALSE(dragStarts({50, 50}, {59.9, 50}));
    EXPECT_TRUE(dragStarts({50, 50}, {60, 50}));
    // A move of 6 across and 8 down is a distance of exactly sqrt(36 + 64) = 10.
    EXPECT_TRUE(dragStarts({50, 50}, {56, 58})); // 10 along the diagonal
    EXPECT_FALSE(dragStarts({50, 50}, {56, 57.9}));

    // The fraction is the pointer's coordinate divided by the canvas size on that axis: 75 / 300 =
    // 0.25, and for rows 190 / 200 = 0.95.
    EXPECT_DOUBLE_EQ(dragFraction(Axis::columns, {300, 200}, {75, 190}), 0.25);
    EXPECT_DOUBLE_EQ(dragFraction(Axis::rows, {300, 200}, {75, 190}), 0.95);
    // The fraction is not clamped: -20 / 200 gives -0.1, and the clamping is left to withDivider.
    EXPECT_DOUBLE_EQ(dragFraction(Axis::rows, {300, 200}, {75, -20}), -0.1);
    // A canvas of zero height gives 0 instead of dividing by zero.
    EXPECT_DOUBLE_EQ(dragFraction(Axis::rows, {300, 0}, {75, 10}), 0.0);
}

} // namespace
} // namespace fw::gridEditing
