/*
 * Checks the grid actions on the fixture's fake desktop: which zone a window is in under each
 * detection rule, stepping to the next or previous zone, moving by direction with clamp, wrap,
 * spill and spillWrap at the grid's edge, moves to a numbered zone, and the log, trace and
 * accessibility calls these leave. Zones are numbered from 1 row by row from the top-left, so on
 * the 1200 × 900 display zone 3 is at (800,0) and zone 7 at (0,600). Expected frames come from
 * zoneRect, which asks the same default grid spec, and each test adds any further display it needs
 * before focusing its window.
 */
#include "actions/ActionsFixture.h"

#include <ctime>
#include <fmt/format.h>
#include <gmock/gmock.h>

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// A 1200 × 900 display: the default 3 × 3 grid has zones of 400 × 300.
class GridZoneMovesTest : public ActionsFixture {
protected:
    // Dereferences the optional at once, so only zones 1 to 9 may be asked for; the origin shifts
    // the 1200 × 900 area onto another display, e.g. zoneRect(4, 1200) is (1200,300 400×300).
    static Rect zoneRect(std::int64_t zone, double originX = 0, double originY = 0) {
        return *GridSpec::default_().rect(zone, {originX, originY, 1200, 900});
    }

    // Added as a member initialiser, so it exists before any test body runs; the log lines call it
    // display 0x1.
    DisplayId primary = addDisplay({0, 0, 1200, 900});
};

TEST_F(GridZoneMovesTest, NextAndPreviousStepThroughTheNumberingAndWrap) {
    struct Case {
        std::int64_t from;
        bool previous;
        std::int64_t to;
    };
    // Next from 9 and previous from 1 wrap round the nine zones rather than stopping.
    const Case cases[] = {{5, false, 6}, {5, true, 4}, {9, false, 1}, {1, true, 9}};
    const AXElement window = focusWindow({0, 0, 100, 100});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // Each case starts from the exact zone rectangle, so the window is found in c.from before
        // the step.
        actions.setFrame(window, zoneRect(c.from));
        actions.moveFocusedWindowToAdjacentZone(c.previous, false, GridPositioning::center);
        EXPECT_EQ(desktop.frame(window), zoneRect(c.to));
        EXPECT_EQ(traced().back(), fmt::format("[zone] {} \u2192 {}", c.from, c.to));
    }
}

TEST_F(GridZoneMovesTest, TheCurrentZoneFollowsTheDetectionRule) {
    struct Case {
        Rect window;
        ZoneDetection rule;
        std::int64_t zone;
    };
    // The 500 × 320 window centres on (630,160) in zone 2, has its top-left in zone 1, and shares
    // 400 × 300 with zone 2 against 20 × 300 with zone 1. A tie in overlap goes to the lower
    // number, and with no overlap at all the answer is zone 1, while the centre rule takes an
    // outside centre to the nearest zone, so (5050,450) lands in zone 6.
    const Case cases[] = {
        {{380, 0, 500, 320}, ZoneDetection::center, 2},
        {{380, 0, 500, 320}, ZoneDetection::topLeft, 1},
        {{380, 0, 500, 320}, ZoneDetection::largestOverlap, 2},
        {{200, 300, 400, 300}, ZoneDetection::largestOverlap, 4}, // half in 4, half in 5
        {{-3000, -3000, 100, 100}, ZoneDetection::largestOverlap, 1},
        {{5000, 5000, 100, 100}, ZoneDetection::largestOverlap, 1},
        {{-3000, -3000, 100, 100}, ZoneDetection::center, 1},
        {{5000, 5000, 100, 100}, ZoneDetection::center, 9},
        {{5000, 400, 100, 100}, ZoneDetection::center, 6},
    };
    const Rect area(0, 0, 1200, 900);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << toString(c.rule) << " " << c.window.minX() << "," << c.window.minY());
        actions.setZoneDetection(c.rule);
        EXPECT_EQ(actions.currentZone(c.window, area), c.zone);
    }
    // An area of zero width still yields zone 1.
    EXPECT_EQ(actions.currentZone({900, 700, 10, 10}, {0, 0, 0, 900}), 1);
}

// The window (50,100 300×200) is in zone 1; right targets zone 2 (400,0 400×300) and down targets
// zone 4 (0,300 400×300). Centre and edge fill the zone along the move and keep the length across
// it, centring it or aligning it to the zone's start; the AlongAxis forms keep the whole size and
// the other coordinate, placing the window along the move only, e.g. x = 400 + (400 − 300) / 2 =
// 450.
TEST_F(GridZoneMovesTest, PlacementKeepsTheOtherAxisAsThePositioningSays) {
    struct Case {
        GridDirection direction;
        bool preserveOtherAxis;
        GridPositioning positioning;
        Rect result;
    };
    const Case cases[] = {
        {GridDirection::right, true, GridPositioning::center, {400, 50, 400, 200}},
        {GridDirection::right, true, GridPositioning::edge, {400, 0, 400, 200}},
        {GridDirection::right, true, GridPositioning::centerAlongAxis, {450, 100, 300, 200}},
        {GridDirection::right, true, GridPositioning::edgeAlongAxis, {400, 100, 300, 200}},
        {GridDirection::right, false, GridPositioning::center, {400, 0, 400, 300}},
        {GridDirection::down, true, GridPositioning::center, {50, 300, 300, 300}},
        {GridDirection::down, true, GridPositioning::edge, {0, 300, 300, 300}},
        {GridDirection::down, true, GridPositioning::centerAlongAxis, {50, 350, 300, 200}},
        {GridDirection::down, true, GridPositioning::edgeAlongAxis, {50, 300, 300, 200}},
    };
    const AXElement window = focusWindow({0, 0, 100, 100});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << toString(c.direction) << " " << c.preserveOtherAxis << " "
                                        << toString(c.positioning));
        // Reset every case, because the move before it left the window in another zone.
        actions.setFrame(window, {50, 100, 300, 200});
        actions.moveFocusedWindowInGrid(c.direction, GridEdgeBehavior::clamp, c.preserveOtherAxis,
                                        c.positioning);
        EXPECT_EQ(desktop.frame(window), c.result);
    }
}

TEST_F(GridZoneMovesTest, AMoveAcrossRowsAndColumnsFillsTheZone) {
    // From zone 3, next is zone 4, which changes both row and column, so no axis is kept ("none"
    // in the log) even with true as the second argument, and the 300 × 200 window takes the whole
    // zone.
    const AXElement window = focusWindow({850, 50, 300, 200});
    actions.moveFocusedWindowToAdjacentZone(false, true, GridPositioning::center);
    EXPECT_EQ(desktop.frame(window), zoneRect(4));
    EXPECT_EQ(logged().back(),
              "[grid] Editor: zone 3\u21924 none cur=(850,50 300\u00d7200) target=(0,300 400\u00d7300) "
              "result=(0,300 400\u00d7300)");
}

TEST_F(GridZoneMovesTest, AtTheGridsEdgeClampStaysAndWrapGoesRound) {
    // In zone 3 a move right leaves the grid: clamp keeps it there and writes two lines, wrap
    // takes it to zone 1 in the same row, and wrapping up from zone 1 reaches zone 7 in the same
    // column.
    const AXElement window = focusWindow(zoneRect(3));
    actions.moveFocusedWindowInGrid(GridDirection::right, GridEdgeBehavior::clamp, true,
                                    GridPositioning::center);
    EXPECT_EQ(desktop.frame(window), zoneRect(3));
    EXPECT_THAT(logged(),
                ElementsAre("[grid] move right edge=clamp: at zone 3 on display 0x1 win=(800,0 400\u00d7300)",
                            "[grid] off-edge right, clamp \u2014 no move"));

    actions.moveFocusedWindowInGrid(GridDirection::right, GridEdgeBehavior::wrap, true,
                                    GridPositioning::center);
    EXPECT_EQ(desktop.frame(window), zoneRect(1));
    actions.moveFocusedWindowInGrid(GridDirection::up, GridEdgeBehavior::wrap, false,
                                    GridPositioning::center);
    EXPECT_EQ(desktop.frame(window), zoneRect(7));
}

TEST_F(GridZoneMovesTest, SpillCarriesTheWindowIntoTheNeighboursEntryZone) {
    // One display right of the primary and one above it, both the same size, so zones line up
    // across each seam.
    addDisplay({1200, 0, 1200, 900});
    addDisplay({0, -900, 1200, 900});
    const AXElement window = focusWindow(zoneRect(6));
    // From zone 6 on the primary's right column, the neighbour is entered at its near column in
    // the same row, zone 4; the spill line is the second one logged, after the opening line.
    actions.moveFocusedWindowInGrid(GridDirection::right, GridEdgeBehavior::spill, false,
                                    GridPositioning::center);
    EXPECT_EQ(desktop.frame(window), zoneRect(4, 1200));
    EXPECT_EQ(logged()[1], "[grid] spill right \u2192 display 0x2 zone 4");

    actions.setFrame(window, zoneRect(2));
    // Zone 2 moved up enters the display above at its bottom row in the same column, zone 8.
    actions.moveFocusedWindowInGrid(GridDirection::up, GridEdgeBehavior::spill, false,
                                    GridPositioning::center);
    // Two thirds of 900 is not exact in binary: the clamp pass may shift the window by a hair.
    EXPECT_THAT(desktop.frame(window), RectNear(zoneRect(8, 0, -900)));

    EXPECT_THAT(logged().back(),
                StartsWith("[grid] Editor: zone 2\u21928 vertical cur=(400,0 400\u00d7300)"));
}

// A window as tall as the primary, spilled onto a lower display with a dock, keeps its height only as far as
// that display's usable area has room: it neither reaches under the dock nor past the display's edge.
TEST_F(GridZoneMovesTest, ALengthKeptOnSpillingIsCutToTheSmallerDisplay) {
    // The usable area stops 30 pixels short of the bottom, leaving 570; whatever the positioning,
    // the 900-high window comes out 400 wide at the top of that display.
    addDisplay({1200, 0, 1200, 600}, Rect(1200, 0, 1200, 570));
    const GridPositioning positionings[] = {GridPositioning::center, GridPositioning::edge,
                                            GridPositioning::centerAlongAxis, GridPositioning::edgeAlongAxis};
    for (const GridPositioning positioning : positionings) {
        SCOPED_TRACE(toString(positioning));
        // A fresh window for each positioning, filling the primary's right column from top to
        // bottom.
        const AXElement window = focusWindow({800, 0, 400, 900});
        actions.moveFocusedWindowInGrid(GridDirection::right, GridEdgeBehavior::spill, true, positioning);
        EXPECT_EQ(desktop.frame(window), Rect(1200, 0, 400, 570));
    }
}

TEST_F(GridZoneMovesTest, SpillWithoutANeighbourStaysPut) {
    // Only the primary exists, so there is nothing above zone 2 to spill into.
    const AXElement window = focusWindow(zoneRect(2));
    actions.moveFocusedWindowInGrid(GridDirection::up, GridEdgeBehavior::spill, false,
                                    GridPositioning::center);
    EXPECT_EQ(desktop.frame(window), zoneRect(2));
    EXPECT_EQ(logged().back(), "[grid] spill up: no adjacent display \u2014 no move");
}

TEST_F(GridZoneMovesTest, SpillWrapEntersTheFarthestDisplayOnTheOtherSide) {
    addDisplay({1200, 0, 1200, 900});
    // The primary sits between a display on its right and one on its left that is 100 lower. From
    // zone 6 of the right display (centre 2200,450) nothing lies further right, so spillWrap
    // passes over the primary and enters the leftmost display at zone 4, (−1200,400 400×300).
    addDisplay({-1200, 100, 1200, 900});
    const AXElement window = focusWindow({1200 + 850, 350, 300, 200});
    actions.moveFocusedWindowInGrid(GridDirection::right, GridEdgeBehavior::spillWrap, false,
                                    GridPositioning::center);
    EXPECT_EQ(desktop.frame(window), zoneRect(4, -1200, 100));
}

TEST_F(GridZoneMovesTest, SpillWrapOnASingleDisplayWrapsWithinTheGrid) {
    // With no other display, spillWrap falls back to wrapping inside the grid, zone 3 to zone 1.
    const AXElement window = focusWindow(zoneRect(3));
    actions.moveFocusedWindowInGrid(GridDirection::right, GridEdgeBehavior::spillWrap, false,
                                    GridPositioning::center);
    EXPECT_EQ(desktop.frame(window), zoneRect(1));
    EXPECT_EQ(logged()[1], "[grid] spill right: no adjacent display \u2014 wrapping within grid");
}

TEST_F(GridZoneMovesTest, AWindowThatDoesNotFitIsKeptOnTheDisplayAndMarked) {
    // An application given only a bundle id; its log line names it by pid, where windows from
    // focusWindow show as Editor.
    pid = desktop.addApplication({.bundleId = "com.example.wide"});
    const AXElement window = desktop.addWindow(pid, {.frame = zoneRect(2), .minimumSize = {500, 100}});
    desktop.focus(window);
    // Zone 3 is 400 wide but the window cannot go below 500, so it keeps 500 and is pushed left to
    // 700 so its right edge stays at the display's 1200, and the line is marked as not fitting.
    actions.moveFocusedWindowInGrid(GridDirection::right, GridEdgeBehavior::clamp, false,
                                    GridPositioning::center);
    EXPECT_EQ(desktop.frame(window), Rect(700, 0, 500, 300));
    EXPECT_EQ(logged().back(), fmt::format("[grid] pid {}: zone 2\u21923 horizontal cur=(400,0 400\u00d7300) "
                                           "target=(800,0 400\u00d7300) result=(700,0 500\u00d7300)  "
                                           "\u26a0\ufe0e(didn't fit zone)",
                                           pid));
}

TEST_F(GridZoneMovesTest, ThePlacementWritesInsideTheGuardAndReadsBack) {
    focusWindow(zoneRect(1), true);
    // Cleared after focusing so only the move's calls remain; the filter keeps this window's
    // reads, every write, and anything touching AXEnhancedUserInterface.
    desktop.clearJournal();
    actions.moveFocusedWindowInGrid(GridDirection::right, GridEdgeBehavior::clamp, false,
                                    GridPositioning::center);
    Journal calls;
    for (const auto& entry : desktop.journal()) {
        if (entry.starts_with("ax.get win1") || entry.starts_with("ax.set") ||
            entry.find("Enhanced") != entry.npos) {
            calls.push_back(entry);
        }
    }
    // The application's AXEnhancedUserInterface is read, switched off before the first write and
    // set back to true only after the written frame is read back; the size is written both before
    // and after the position.
    EXPECT_EQ(calls, (Journal{
                         "ax.get win1 AXPosition",
                         "ax.get win1 AXSize",
                         "ax.get app100 AXEnhancedUserInterface",
                         "ax.set app100 AXEnhancedUserInterface false",
                         "ax.set win1 AXSize 400x300",
                         "ax.set win1 AXPosition 400,0",
                         "ax.set win1 AXSize 400x300",
                         "ax.get win1 AXPosition",
                         "ax.get win1 AXSize",
                         "ax.set app100 AXEnhancedUserInterface true",
                         "ax.get win1 AXPosition",
                         "ax.get win1 AXSize",
                     }));
}

TEST_F(GridZoneMovesTest, GridLinesAreWrittenOnlyWithDebug) {
    // With debug off no grid line reaches the log or the console, though both moves still happen:
    // spillWrap takes zone 3 to 1, then next takes it to 2.
    debug = false;
    const AXElement window = focusWindow(zoneRect(3));
    actions.moveFocusedWindowInGrid(GridDirection::right, GridEdgeBehavior::spillWrap, true,
                                    GridPositioning::center);
    actions.moveFocusedWindowToAdjacentZone(false, true, GridPositioning::center);
    EXPECT_EQ(desktop.frame(window), zoneRect(2));
    EXPECT_THAT(logged(), IsEmpty());
    EXPECT_EQ(console.str(), "");
}

TEST_F(GridZoneMovesTest, MoveToZoneFillsANumberedZoneOfTheChosenDisplay) {
    // A second display carrying the identity 4, 5, 6, so screenRef(4, 5, 6) can name it.
    addDisplay({1200, 0, 1200, 900}, std::nullopt, {4, 5, 6});
    const AXElement window = focusWindow({100, 100, 300, 200}, true);
    // Zone 5 of the window's own screen, the primary; the trace prints both frames with one
    // decimal, and the two writes to app100 are the AXEnhancedUserInterface switch off and back
    // on.
    actions.moveFocusedWindowToZone(5, ScreenTarget::windowScreen());
    EXPECT_EQ(desktop.frame(window), zoneRect(5));
    EXPECT_EQ(traced().back(),
              "[zone] 5 window=(100.0, 100.0, 300.0, 200.0) target=(400.0, 300.0, 400.0, 300.0)");
    EXPECT_EQ(desktop.journal("ax.set app100").size(), 2u);

    actions.moveFocusedWindowToZone(9, ScreenTarget::specific(screenRef(4, 5, 6)));
    EXPECT_EQ(desktop.frame(window), zoneRect(9, 1200));
    // Neither numbered move wrote to the log; their lines went to the trace.
    EXPECT_THAT(logged(), IsEmpty());
}

TEST_F(GridZoneMovesTest, MoveToZoneSaysWhenTheScreenOrTheZoneIsMissing) {
    debug = false;
    const AXElement window = focusWindow({100, 100, 300, 200});
    // These failures are logged even with debug off. Zones 10 and 0 lie outside the nine, which
    // are numbered from 1; for an absent screen the screen is reported although zone 10 is wrong
    // as well.
    actions.moveFocusedWindowToZone(10, ScreenTarget::windowScreen());
    actions.moveFocusedWindowToZone(10, ScreenTarget::specific(screenRef(4, 5, 6)));
    actions.moveFocusedWindowToZone(0, ScreenTarget::windowScreen());
    EXPECT_THAT(logged(),
                ElementsAre("Move to zone 10: no such zone in the current grid (has 9)",
                            "Move to zone 10: target screen isn't connected \u2014 window left where it is",
                            "Move to zone 0: no such zone in the current grid (has 9)"));
    EXPECT_EQ(desktop.frame(window), Rect(100, 100, 300, 200));

    debug = true;
    // Without a focused window the move stops with a trace line only, so the log keeps its three
    // lines.
    desktop.clearFocusedWindow(pid);
    actions.moveFocusedWindowToZone(1, ScreenTarget::windowScreen());
    EXPECT_THAT(traced(), ElementsAre("[zone] no focused window / frame"));
    EXPECT_EQ(logged().size(), 3u);
}

TEST_F(GridZoneMovesTest, AnUnevenGridWithUnsortedDividers) {
    // The column dividers are taken in sorted order, 0.25 then 0.75: columns 0–300, 300–900 and
    // 900–1200 over rows 0–450 and 450–900, six zones.
    actions.setActiveGrid({.rowDividers = {0.5}, .columnDividers = {0.75, 0.25}});
    const AXElement window = focusWindow({0, 0, 100, 100});
    actions.moveFocusedWindowToZone(2, ScreenTarget::windowScreen());
    EXPECT_EQ(desktop.frame(window), Rect(300, 0, 600, 450));
    // Next from zone 2 reaches zone 3, then from the end of the top row zone 4 at the start of the
    // next; wrapping down from the bottom row returns to zone 1.
    actions.moveFocusedWindowToAdjacentZone(false, false, GridPositioning::center);
    EXPECT_EQ(desktop.frame(window), Rect(900, 0, 300, 450));
    actions.moveFocusedWindowToAdjacentZone(false, false, GridPositioning::center);
    EXPECT_EQ(desktop.frame(window), Rect(0, 450, 300, 450));
    actions.moveFocusedWindowInGrid(GridDirection::down, GridEdgeBehavior::wrap, false,
                                    GridPositioning::center);
    EXPECT_EQ(desktop.frame(window), Rect(0, 0, 300, 450));
    actions.moveFocusedWindowToZone(7, ScreenTarget::windowScreen());
    EXPECT_EQ(logged().back(), "Move to zone 7: no such zone in the current grid (has 6)");
}

// A stored grid of a thousand dividers each way (a million zones) still finds the window's zone and moves it
// at once.
TEST_F(GridZoneMovesTest, AHugeGridMovesAWindowAtOnce) {
    const auto dividers = GridSpec::evenDividers(1001);
    actions.setActiveGrid({.rowDividers = dividers, .columnDividers = dividers});
    actions.setZoneDetection(ZoneDetection::largestOverlap);
    // Cells of about 1.2 × 0.9: the window shares most with column 501 and row 501.
    const AXElement window = focusWindow({600, 450, 2, 1});
    // std::clock counts this process's processor time, so the one-second bound measures the work
    // itself rather than time spent waiting.
    const std::clock_t start = std::clock();
    // With 1001 zones a row, row 501 and column 501 counted from 0 give 501 × 1001 + 501 + 1 =
    // 502003. Column 501 spans about 600.6–601.8, wholly inside the window's 600–602; row 501
    // spans about 450.45–451.35 and holds 0.55 of the window's height against 0.45 for row 500.
    EXPECT_EQ(actions.currentZone(*desktop.frame(window), {0, 0, 1200, 900}), 501 * 1001 + 501 + 1);
    actions.moveFocusedWindowToAdjacentZone(false, false, GridPositioning::center);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_EQ(traced().back(), "[zone] 502003 \u2192 502004");
    EXPECT_LT(seconds, 1.0);
}

} // namespace
} // namespace fw
