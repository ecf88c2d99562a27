#include "platform/linux/x11/SizeHints.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(SizeHintsTest, TheGrantedSizeKeepsToBoundsAndWholeSteps) {
    struct Case {
        const char* name;
        SizeHints hints;
        Size requested;
        Size granted;
    };
    // A terminal: 2-pixel border and scroll bar as its base, 7 × 13 character cells, at least one cell.
    const SizeHints terminal{.minimum = Size{9, 15}, .base = Size{2, 2}, .increment = Size{7, 13}};
    const Case cases[] = {
        {"no hints", {}, {1280, 800}, {1280, 800}},
        {"whole cells", terminal, {2 + 7 * 100, 2 + 13 * 40}, {702, 522}},
        {"one pixel short of a cell", terminal, {2 + 7 * 100 - 1, 2 + 13 * 40 - 1}, {695, 509}},
        {"one pixel over", terminal, {2 + 7 * 100 + 1, 2 + 13 * 40 + 1}, {702, 522}},
        {"below the minimum", terminal, {3, 3}, {9, 15}},
        {"steps from the minimum without a base",
         {.minimum = Size{10, 10}, .increment = Size{5, 5}},
         {23, 20},
         {20, 20}},
        {"steps from zero without either", {.increment = Size{7, 13}}, {1275, 786}, {1274, 780}},
        {"at the maximum", {.maximum = Size{800, 600}}, {800, 600}, {800, 600}},
        {"above the maximum", {.maximum = Size{800, 600}}, {801, 601}, {800, 600}},
        {"a maximum of zero bounds nothing", {.maximum = Size{0, 0}}, {640, 480}, {640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hints.granted(c.requested), c.granted);
    }
}

TEST(SizeHintsTest, TheNearestSizeIsTheClosestStepThatFitsTheRoom) {
    struct Case {
        const char* name;
        SizeHints hints;
        Size requested;
        Size room;
        Size nearest;
    };
    // Cells of 6 × 14 above a 4-pixel base: half a cell is 3 pixels across and 7 down.
    const SizeHints terminal{.minimum = Size{10, 18}, .base = Size{4, 4}, .increment = Size{6, 14}};
    const Size plenty{4000, 4000};
    const Case cases[] = {
        {"on a step", terminal, {4 + 6 * 80, 4 + 14 * 24}, plenty, {484, 340}},
        {"just under half a step over", terminal, {484 + 2, 340 + 6}, plenty, {484, 340}},
        {"exactly half a step over", terminal, {484 + 3, 340 + 7}, plenty, {484, 340}},
        {"just over half a step over", terminal, {484 + 4, 340 + 8}, plenty, {490, 354}},
        {"one pixel short of a step", terminal, {484 - 1, 340 - 1}, plenty, {484, 340}},
        {"the larger step just fits the room", terminal, {484 - 1, 340 - 1}, {484, 340}, {484, 340}},
        {"the larger step is a pixel beyond the room", terminal, {484 - 1, 340 - 1}, {483, 339}, {478, 326}},
        {"below the minimum", terminal, {3, 3}, plenty, {10, 18}},
        {"the larger step beyond the maximum",
         {.maximum = Size{487, 346}, .base = Size{4, 4}, .increment = Size{6, 14}},
         {487, 346},
         plenty,
         {484, 340}},
        {"no steps", {.minimum = Size{10, 10}}, {517, 333}, {300, 300}, {517, 333}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hints.nearest(c.requested, c.room), c.nearest);
    }
}

TEST(SizeHintsTest, OnlyTheFlaggedHintsCount) {
    xcb_size_hints_t raw{};
    raw.min_width = 50;
    raw.min_height = 40;
    raw.width_inc = 7;
    raw.height_inc = 13;
    EXPECT_EQ(SizeHints::from(raw), SizeHints{});
    raw.flags = XCB_ICCCM_SIZE_HINT_P_MIN_SIZE | XCB_ICCCM_SIZE_HINT_P_RESIZE_INC;
    EXPECT_EQ(SizeHints::from(raw), (SizeHints{.minimum = Size{50, 40}, .increment = Size{7, 13}}));
}

} // namespace
} // namespace fw
