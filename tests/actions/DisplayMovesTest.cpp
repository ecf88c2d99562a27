/*
 * Tests the actions that move the focused window to another display, move the pointer relative to
 * a display's corner, and resolve which display a screen target means. Displays come from
 * addDisplay on the fake desktop, and windows from focusWindow. Results are read back from window
 * frames, the pointer's location, the ax.set journal and the activity log.
 */
#include "actions/ActionsFixture.h"

#include <gmock/gmock.h>

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DisplayMovesTest : public ActionsFixture {};

// Displays are ordered by x: left (-1920), middle (0), right (1440). False steps rightwards and
// wraps from the last display to the first; true steps leftwards.
TEST_F(DisplayMovesTest, NextAndPreviousDisplayGoLeftToRightAndWrap) {
    const DisplayId middle = addDisplay({0, 0, 1440, 900});
    const DisplayId right = addDisplay({1440, 0, 1440, 900});
    const DisplayId left = addDisplay({-1920, 0, 1920, 1080});
    const AXElement window = focusWindow({1540, 100, 720, 450});

    actions.moveFocusedWindowToAdjacentDisplay(false);
    // The frame scales with the displays' sizes. The x offset 100 from the right display's edge
    // becomes 100 × 1920/1440 ≈ 133.3, y 100 × 1080/900 = 120, and 720 × 450 becomes 960 × 540.
    EXPECT_EQ(desktop.frame(window), Rect(-1920 + 1920 * 100.0 / 1440, 120, 960, 540));
    EXPECT_EQ(actions.screens().displayMostlyContaining(*desktop.frame(window)), left);

    actions.moveFocusedWindowToAdjacentDisplay(true);
    EXPECT_EQ(actions.screens().displayMostlyContaining(*desktop.frame(window)), right);
    actions.moveFocusedWindowToAdjacentDisplay(true);
    EXPECT_EQ(actions.screens().displayMostlyContaining(*desktop.frame(window)), middle);
    EXPECT_THAT(logged(), IsEmpty());
}

// With one display there is nowhere to move, so no accessibility attribute is set.
TEST_F(DisplayMovesTest, WithOneDisplayMoveToDisplayDoesNothing) {
    addDisplay({0, 0, 1440, 900});
    focusWindow({100, 100, 400, 300});
    desktop.clearJournal();
    actions.moveFocusedWindowToAdjacentDisplay(false);
    EXPECT_THAT(desktop.journal("ax.set"), IsEmpty());
}

TEST_F(DisplayMovesTest, MoveToScreenRelocatesOrSaysTheScreenIsNotConnected) {
    addDisplay({0, 0, 1440, 900});
    addDisplay({0, -1080, 1920, 1080}, std::nullopt, {1552, 41216, 9}, "Studio");
    const AXElement window = focusWindow({0, 0, 720, 450});

    // A screen is matched by its hardware triple. Here the 720 × 450 window at the primary's
    // origin lands at the Studio's origin, scaled to 960 × 540.
    actions.moveFocusedWindowToScreen(screenRef(1552, 41216, 9));
    EXPECT_EQ(desktop.frame(window), Rect(0, -1080, 960, 540));

    // The message names the screen by its name when one is given, and otherwise as "display
    // vendor:model:serial".
    actions.moveFocusedWindowToScreen(screenRef(1, 2, 3, "Projector"));
    actions.moveFocusedWindowToScreen(screenRef(1, 2, 3));
    EXPECT_THAT(logged(),
                ElementsAre("Move to screen: \u201cProjector\u201d isn't connected \u2014 window left "
                            "where it is",
                            "Move to screen: \u201cdisplay 1:2:3\u201d isn't connected \u2014 window "
                            "left where it is"));
    EXPECT_EQ(desktop.frame(window), Rect(0, -1080, 960, 540));

    // With no focused window nothing is attempted, so no third message is logged.
    desktop.clearFocusedWindow(pid);
    actions.moveFocusedWindowToScreen(screenRef(1, 2, 3));
    EXPECT_EQ(logged().size(), 2u);
}

TEST_F(DisplayMovesTest, MoveCursorCountsFromTheChosenDisplaysCorner) {
    addDisplay({0, 0, 1440, 900});
    const DisplayId other = addDisplay({1440, -200, 1920, 1080}, std::nullopt, {7, 8, 9});

    actions.moveCursor(100, 50, std::nullopt);
    EXPECT_EQ(desktop.pointer().location(), (Point{100, 50}));
    actions.moveCursor(100, 50, ScreenTarget::specific(screenRef(7, 8, 9)));
    // The offset counts from the target display's top-left corner: (1440 + 100, −200 + 50).
    EXPECT_EQ(desktop.pointer().location(), (Point{1540, -150}));
    // The pointer now lies on the other display.
    actions.moveCursor(10, 20, ScreenTarget::pointerScreen());
    EXPECT_EQ(desktop.pointer().location(), (Point{1450, -180}));
    // No focused window: the zero rectangle, on the first display.
    actions.moveCursor(10, 20, ScreenTarget::windowScreen());
    // The zero rectangle resolves to the first display, whose corner is the origin.
    EXPECT_EQ(desktop.pointer().location(), (Point{10, 20}));

    focusWindow({1500, 0, 400, 300});
    actions.moveCursor(5, 5, ScreenTarget::windowScreen());
    // The window at x 1500 lies mostly on the other display, so the target is (1440 + 5, −200 +
    // 5).
    EXPECT_EQ(desktop.pointer().location(), (Point{1445, -195}));
    EXPECT_EQ(actions.displayID(ScreenTarget::windowScreen(), {1500, 0, 400, 300}), other);
    EXPECT_THAT(logged(), IsEmpty());
}

TEST_F(DisplayMovesTest, MoveCursorToADisplayThatIsNotThereLeavesThePointer) {
    addDisplay({0, 0, 1440, 900});
    desktop.pointer().place({-50, -50});
    actions.moveCursor(100, 50, ScreenTarget::specific(screenRef(7, 8, 9)));
    // A pointer at (−50, −50) lies on no display, so pointerScreen fails just as an unknown
    // specific screen does.
    actions.moveCursor(100, 50, ScreenTarget::pointerScreen());
    EXPECT_EQ(desktop.pointer().location(), (Point{-50, -50}));
    EXPECT_THAT(logged(),
                ElementsAre("Move cursor: target screen isn't connected \u2014 cursor left where it is",
                            "Move cursor: target screen isn't connected \u2014 cursor left where it is"));
}

TEST_F(DisplayMovesTest, ThePointersScreenIsTheOneUnderItsTopLeftInclusiveEdges) {
    const DisplayId primary = addDisplay({0, 0, 1440, 900});
    const DisplayId above = addDisplay({0, -1080, 1920, 1080});
    desktop.pointer().place({100, -1});
    // The display above spans y −1080 up to, but not including, 0, so y −1 is inside it.
    EXPECT_EQ(actions.displayID(ScreenTarget::pointerScreen(), {}), above);
    // The top row of the primary display is the primary display's, not the bottom of the one above.
    desktop.pointer().place({100, 0});
    EXPECT_EQ(actions.displayID(ScreenTarget::pointerScreen(), {}), primary);
}

} // namespace
} // namespace fw
