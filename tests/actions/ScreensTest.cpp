/*
 * Tests Screens, built over the FakeDesktop's displays. It covers which displays count as
 * connected and in what order, how a stored screen reference resolves to a live display, and which
 * display mostly holds a rectangle. The static helpers adjacent and wrapTarget take a plain list
 * of id and frame pairs, so their tests build those lists with no desktop at all.
 */
#include "actions/Screens.h"

#include "actions/ActionsFixture.h"
#include "platform/fake/FakeDesktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using DisplayRect = Screens::DisplayRect;

// The display without a screen number is left out of connected(), though liveDisplays() still
// counts all three. Resolving matches the three hardware numbers and ignores the name, so
// "renamed" still finds the left display while a different third number finds none.
TEST(ScreensTest, ConnectedDisplaysFollowTheScreenOrderAndSkipScreensWithoutANumber) {
    FakeDesktop desktop;
    const DisplayId primary =
        desktop.addDisplay({.bounds = {0, 0, 1440, 900}, .hardware = {1552, 41216, 0}, .name = "Built-in"});
    desktop.addDisplay({.bounds = {0, -1080, 1920, 1080}, .hasScreenNumber = false});
    const DisplayId left =
        desktop.addDisplay({.bounds = {-1920, -200, 1920, 1080}, .hardware = {16652, 8, 42}});
    desktop.displays().setScreenOrder({primary, 2, left});

    const Screens screens(desktop.displays());
    EXPECT_EQ(screens.connected(), (std::vector<Screens::Live>{
                                       {{1552, 41216, 0, "Built-in"}, primary, 0, 0},
                                       {{16652, 8, 42, ""}, left, -1920, -200},
                                   }));
    EXPECT_EQ(screens.arranged().front().displayID, left);
    EXPECT_EQ(screens.resolve(screenRef(16652, 8, 42, "renamed")), left);
    EXPECT_EQ(screens.resolve(screenRef(16652, 8, 43)), std::nullopt);
    EXPECT_EQ(screens.liveDisplays().size(), 3u);
}

// Three displays share hardware numbers. The one at x −1920, y 0 wins over the one below it at y
// 1080 and the one at x 1440.
TEST(ScreensTest, IdenticalMonitorsResolveToTheLeftmost) {
    FakeDesktop desktop;
    desktop.addDisplay({.bounds = {0, 0, 1440, 900}});
    desktop.addDisplay({.bounds = {1440, 0, 1920, 1080}, .hardware = {1, 2, 3}});
    const DisplayId leftmost = desktop.addDisplay({.bounds = {-1920, 0, 1920, 1080}, .hardware = {1, 2, 3}});
    desktop.addDisplay({.bounds = {-1920, 1080, 1920, 1080}, .hardware = {1, 2, 3}});
    EXPECT_EQ(Screens(desktop.displays()).resolve(screenRef(1, 2, 3)), leftmost);
}

// Sorting by x and then y puts the two displays at x 0 in the order y −900, then y 0.
TEST(ScreensTest, ArrangedGoesLeftToRightThenTopToBottom) {
    FakeDesktop desktop;
    desktop.addDisplay({.bounds = {0, 0, 1440, 900}});
    desktop.addDisplay({.bounds = {1440, 0, 1920, 1080}});
    desktop.addDisplay({.bounds = {-1920, 0, 1920, 1080}});
    desktop.addDisplay({.bounds = {0, -900, 1440, 900}});
    std::vector<double> origins;
    for (const auto& live : Screens(desktop.displays()).arranged()) {
        origins.push_back(live.originX);
        origins.push_back(live.originY);
    }
    EXPECT_EQ(origins, (std::vector<double>{-1920, 0, 0, -900, 0, 0, 1440, 0}));
}

// {900, 0, 300, 100} overlaps a by 100 × 100 and b by 200 × 100, so b wins. At width 200 both
// overlaps are 100 × 100 and the earlier a wins. A rectangle off every display still gets a; only
// a failing list of active displays gives none.
TEST(ScreensTest, MostlyContainingTakesTheFirstLargestOverlap) {
    FakeDesktop desktop;
    const DisplayId a = desktop.addDisplay({.bounds = {0, 0, 1000, 1000}});
    const DisplayId b = desktop.addDisplay({.bounds = {1000, 0, 1000, 1000}});
    const Screens screens(desktop.displays());
    EXPECT_EQ(screens.displayMostlyContaining({900, 0, 300, 100}), b);
    EXPECT_EQ(screens.displayMostlyContaining({900, 0, 200, 100}), a); // a tie
    EXPECT_EQ(screens.displayMostlyContaining({5000, 5000, 10, 10}), a);
    desktop.fail("displays.active");
    EXPECT_EQ(screens.displayMostlyContaining({0, 0, 10, 10}), std::nullopt);
}

// The other display's near edge must lie at or beyond this one's edge, with half a point allowed:
// 1439.5 passes, 1400 does not. The two must also overlap across the direction, so sharing only
// the line at y 0 or a corner is not enough. An id missing from the list finds nothing.
TEST(ScreensTest, AdjacentNeedsTheDisplayBeyondTheEdgeAndOverlappingAcross) {
    const std::vector<DisplayRect> base{{1, {0, 0, 1440, 900}}};
    struct Case {
        const char* name;
        Rect other;
        GridDirection direction;
        bool found;
    };
    const Case cases[] = {
        {"right, starting within the tolerance", {1439.5, 0, 1920, 1080}, GridDirection::right, true},
        {"right, overlapping by 40 points", {1400, 0, 1920, 1080}, GridDirection::right, false},
        {"right, entirely above", {1440, -1080, 1920, 1080}, GridDirection::right, false},
        {"right, touching only at a corner", {1440, 900, 1920, 1080}, GridDirection::right, false},
        {"left, of another size and lower", {-1280, 500, 1280, 1024}, GridDirection::left, true},
        {"up, stacked above", {200, -1080, 1920, 1080}, GridDirection::up, true},
        {"down, stacked below", {-500, 900, 1000, 800}, GridDirection::down, true},
        {"down, but the display is above", {200, -1080, 1920, 1080}, GridDirection::down, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto among = base;
        among.push_back({2, c.other});
        EXPECT_EQ(Screens::adjacent(1, c.direction, among),
                  c.found ? std::optional<DisplayId>(2) : std::nullopt);
    }
    EXPECT_EQ(Screens::adjacent(9, GridDirection::right, base), std::nullopt);
}

// From 1 rightward, the centres of 3 and 4 are both 1000 along x, nearer than 2 at 3000, and the
// tie goes to 3. From 2 leftward, 3 and 4 are 2000 away and 1 is 3000.
TEST(ScreensTest, AdjacentPrefersTheNearestCentreAlongTheWay) {
    const std::vector<DisplayRect> among{
        {1, {0, 0, 1000, 1000}},
        {2, {3000, 0, 1000, 1000}},
        {3, {1000, 500, 1000, 1000}},
        {4, {1000, -500, 1000, 1000}}, // as near as 3: the earlier one wins
    };
    EXPECT_EQ(Screens::adjacent(1, GridDirection::right, among), 3u);
    EXPECT_EQ(Screens::adjacent(2, GridDirection::left, among), 3u);
}

// With nothing right of 2, wrapping takes the farthest display on the left that still overlaps
// across. 4 lies farther left at −3000 but sits below 2's rows, so 3 is chosen. In the column y
// grows downward, so down from 3 wraps to 2 at the top. A lone display has no target.
TEST(ScreensTest, WrapTargetIsTheFarthestOnTheOppositeSide) {
    const std::vector<DisplayRect> row{{1, {0, 0, 1440, 900}},
                                       {2, {1440, 0, 1920, 1080}},
                                       {3, {-1920, 100, 1920, 1080}},
                                       {4, {-3000, 2000, 1000, 500}}};
    EXPECT_EQ(Screens::adjacent(2, GridDirection::right, row), std::nullopt);
    EXPECT_EQ(Screens::wrapTarget(2, GridDirection::right, row), 3u);
    EXPECT_EQ(Screens::wrapTarget(3, GridDirection::left, row), 2u);

    const std::vector<DisplayRect> column{
        {1, {0, 0, 1440, 900}}, {2, {0, -1080, 1920, 1080}}, {3, {0, 900, 800, 600}}};
    EXPECT_EQ(Screens::wrapTarget(3, GridDirection::down, column), 2u);
    EXPECT_EQ(Screens::wrapTarget(2, GridDirection::up, column), 3u);
    EXPECT_EQ(Screens::wrapTarget(1, GridDirection::left, {{1, {0, 0, 10, 10}}}), std::nullopt);
}

} // namespace
} // namespace fw
