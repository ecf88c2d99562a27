/*
 * Tests the window actions of Actions on a FakeDesktop: maximize and unmaximize with one saved
 * frame per process, center, fullscreen, minimize, hide and relocation to another display, plus
 * the static clampOnScreen and frame-formatting helpers. Each test focuses a window, runs an
 * action and checks the resulting frame, the journal of accessibility reads and writes, the debug
 * trace and the activity log. Frame writes go size, position, size, and are wrapped in switching
 * AXEnhancedUserInterface off and back on only when the application has it on and the slow-resize
 * fix is asked for.
 */
#include "actions/ActionsFixture.h"
#include "actions/RectText.h"

#include <cmath>
#include <gmock/gmock.h>
#include <limits>

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WindowOperationsTest : public ActionsFixture {
protected:
    // The usable area starts below a 25-pixel bar, so a maximized window here is (0, 25, 1440,
    // 875).
    DisplayId primary = addDisplay({0, 0, 1440, 900}, Rect(0, 25, 1440, 875));
};

TEST_F(WindowOperationsTest, MaximizeFillsTheUsableAreaAndRemembersTheFrameBefore) {
    const AXElement window = focusWindow({100, 100, 800, 600});
    actions.maximizeFocusedWindow(true);
    EXPECT_EQ(desktop.frame(window), Rect(0, 25, 1440, 875));
    // The entry keyed by the process holds the window and its frame before maximizing; unmaximize
    // restores from it.
    EXPECT_EQ(actions.savedFrames().at(pid), (Actions::SavedFrame{window, {100, 100, 800, 600}}));
    EXPECT_THAT(traced(),
                ElementsAre("[max] window=(100.0, 100.0, 800.0, 600.0) target=(0.0, 25.0, 1440.0, 875.0)"));
    EXPECT_THAT(logged(), IsEmpty());

    // Unmaximize writes the saved frame back and erases the entry.
    actions.unmaximizeFocusedWindow(true);
    EXPECT_EQ(desktop.frame(window), Rect(100, 100, 800, 600));
    EXPECT_TRUE(actions.savedFrames().empty());
}

TEST_F(WindowOperationsTest, MaximizeOfAWindowThatAlreadyFillsTheAreaChangesNothing) {
    focusWindow({0, 25, 1440, 875});
    // Cleared so the journal holds only what maximize and unmaximize do.
    desktop.clearJournal();
    actions.maximizeFocusedWindow(true);
    actions.unmaximizeFocusedWindow(true);
    EXPECT_TRUE(actions.savedFrames().empty());
    // A window already filling the area gets no write and no saved frame, so unmaximize has
    // nothing to restore either.
    EXPECT_THAT(desktop.journal("ax.set"), IsEmpty());
}

TEST_F(WindowOperationsTest, MaximizeTracesWhatAnApplicationThatRefusesTheSizeDid) {
    pid = desktop.addApplication({.bundleId = "com.example.fixed"});
    // The maximum size makes the fake clamp any larger size write.
    const AXElement window =
        desktop.addWindow(pid, {.frame = {100, 100, 400, 300}, .maximumSize = {1000, 700}});
    desktop.focus(window);
    actions.maximizeFocusedWindow(false);
    // The position still moves to the area's corner; only the size is clamped.
    EXPECT_EQ(desktop.frame(window), Rect(0, 25, 1000, 700));
    EXPECT_EQ(traced().back(),
              "[max] app clamped frame: wanted (0.0, 25.0, 1440.0, 875.0) got (0.0, 25.0, 1000.0, 700.0)");

    debug = false;
    desktop.clearJournal();
    // The last journal entry is the final size write, with no read after it.
    actions.maximizeFocusedWindow(false);
    // Without tracing the frame is not read back after the write.
    EXPECT_EQ(desktop.journal().back(), "ax.set win1 AXSize 1440x875");
}

TEST_F(WindowOperationsTest, AWindowThatRefusesItsSizeIsStillMoved) {
    pid = desktop.addApplication({.bundleId = "com.example.fixed"});
    const AXElement window = desktop.addWindow(pid, {.frame = {100, 100, 400, 300}, .sizeSettable = false});
    desktop.focus(window);
    actions.maximizeFocusedWindow(true);
    // The size write is refused but the position write still lands, and the saved frame still
    // records the frame before.
    EXPECT_EQ(desktop.frame(window), Rect(0, 25, 400, 300));
    EXPECT_EQ(traced().back(),
              "[max] app clamped frame: wanted (0.0, 25.0, 1440.0, 875.0) got (0.0, 25.0, 400.0, 300.0)");
    EXPECT_EQ(actions.savedFrames().at(pid).frame, Rect(100, 100, 400, 300));
}

TEST_F(WindowOperationsTest, FrameWritesAreSizePositionSizeInsideTheEnhancedInterfaceGuard) {
    struct Case {
        std::optional<bool> enhanced;
        bool fixSlowResize;
        Journal writes;
    };
    // Size goes before and after the position write.
    const Journal frameWrites{"ax.set win1 AXSize 1440x875", "ax.set win1 AXPosition 0,25",
                              "ax.set win1 AXSize 1440x875"};
    Journal guarded{"ax.set app100 AXEnhancedUserInterface false"};
    guarded.insert(guarded.end(), frameWrites.begin(), frameWrites.end());
    guarded.push_back("ax.set app100 AXEnhancedUserInterface true");
    // Only an application with the attribute on, plus the fix asked for, gets the guard; off or
    // absent attributes get plain writes.
    const Case cases[] = {
        {true, true, guarded},
        {true, false, frameWrites},
        {false, true, frameWrites},
        {std::nullopt, true, frameWrites},
    };
    for (const auto& c : cases) {
        // value_or(false) labels the absent and false cases alike as 0.
        SCOPED_TRACE(testing::Message() << c.enhanced.value_or(false) << " " << c.fixSlowResize);
        // A fresh desktop per case keeps journals apart and lets pid 100 appear as app100.
        FakeDesktop fresh;
        fresh.addDisplay({.bounds = {0, 0, 1440, 900}, .usableArea = {{0, 25, 1440, 875}}});
        Actions freshActions(fresh, log, trace, runtime());
        const ProcessId app = fresh.addApplication({.enhancedUserInterface = c.enhanced, .pid = 100});
        fresh.focus(fresh.addWindow(app, {.frame = {10, 10, 100, 100}}));
        freshActions.maximizeFocusedWindow(c.fixSlowResize);
        EXPECT_EQ(fresh.journal("ax.set"), c.writes);
        // The attribute ends as it began: true is restored after the guard, false and absent are
        // untouched.
        EXPECT_EQ(
            fresh.accessibility().value(fresh.accessibility().applicationOf(app), "AXEnhancedUserInterface"),
            c.enhanced ? std::optional<AXValue>(*c.enhanced) : std::nullopt);
    }
}

TEST_F(WindowOperationsTest, FrameReadsArePositionThenSizeAndNeedBoth) {
    const AXElement window = focusWindow({100, 100, 800, 600});
    desktop.clearJournal();
    EXPECT_EQ(actions.frame(window), Rect(100, 100, 800, 600));
    EXPECT_EQ(desktop.journal(), (Journal{"ax.get win1 AXPosition", "ax.get win1 AXSize"}));

    // A failed size read makes the whole frame missing, so maximize stops with a trace and logs
    // nothing.
    desktop.fail("ax.get win1 AXSize");
    EXPECT_EQ(actions.frame(window), std::nullopt);
    actions.maximizeFocusedWindow(true);
    EXPECT_THAT(traced(), ElementsAre("[max] no focused window / frame"));
    EXPECT_THAT(logged(), IsEmpty());
}

TEST_F(WindowOperationsTest, AFrameThatCannotBeMadeIsNotWritten) {
    const AXElement window = focusWindow({100, 100, 800, 600});
    desktop.clearJournal();
    // A NaN or infinite component keeps setFrame from writing.
    actions.setFrame(window, {std::numeric_limits<double>::quiet_NaN(), 0, 10, 10});
    actions.setFrame(window, {0, 0, std::numeric_limits<double>::infinity(), 10});
    EXPECT_THAT(desktop.journal(), IsEmpty());
}

TEST_F(WindowOperationsTest, UnmaximizeRestoresOnlyTheWindowThatWasMaximized) {
    const AXElement a = focusWindow({100, 100, 800, 600});
    const AXElement b = desktop.addWindow(pid, {.frame = {200, 200, 500, 400}});
    actions.maximizeFocusedWindow(true);
    desktop.focus(b);
    // Saved frames are one per process, so maximizing b replaces a's entry.
    actions.maximizeFocusedWindow(true);
    desktop.focus(a);
    // The entry names b, so unmaximizing a leaves it maximized.
    actions.unmaximizeFocusedWindow(true);
    EXPECT_EQ(desktop.frame(a), Rect(0, 25, 1440, 875));
    EXPECT_EQ(actions.savedFrames().at(pid).window, b);

    desktop.focus(b);
    actions.unmaximizeFocusedWindow(true);
    EXPECT_EQ(desktop.frame(b), Rect(200, 200, 500, 400));
    EXPECT_TRUE(actions.savedFrames().empty());
}

TEST_F(WindowOperationsTest, MaximizeTargetsTheDisplayThatHoldsMostOfTheWindow) {
    // Without a usable area the display's visible frame is its bounds; the window has 240 pixels
    // on the primary and 560 on this one.
    const DisplayId second = addDisplay({1440, -100, 1920, 1080});
    const AXElement window = focusWindow({1200, 100, 800, 600});
    actions.maximizeFocusedWindow(true);
    EXPECT_EQ(desktop.frame(window), Rect(1440, -100, 1920, 1080));
    // With true, the first display's frame comes back even though most of the window is elsewhere.
    EXPECT_EQ(actions.targetVisibleFrameAX({1200, 100, 800, 600}, true), Rect(0, 25, 1440, 875));
    EXPECT_EQ(actions.visibleFrameAX(second), Rect(1440, -100, 1920, 1080));
    EXPECT_EQ(actions.visibleFrameAX(99), std::nullopt);
    // On no display at all: the first display of the list.
    EXPECT_EQ(actions.targetVisibleFrameAX({-5000, -5000, 10, 10}, false), Rect(0, 25, 1440, 875));
}

TEST_F(WindowOperationsTest, TheScreenOrderNeedNotBeTheDisplayOrder) {
    const DisplayId left = addDisplay({-1280, 0, 1280, 1024}, Rect(-1280, 0, 1280, 1000));
    // The left display is listed first, yet each window still gets the display it overlaps.
    desktop.displays().setActiveOrder({left, primary});
    EXPECT_EQ(actions.targetVisibleFrameAX({-1000, 100, 300, 300}, false), Rect(-1280, 0, 1280, 1000));
    EXPECT_EQ(actions.targetVisibleFrameAX({100, 100, 300, 300}, false), Rect(0, 25, 1440, 875));
}

TEST_F(WindowOperationsTest, WithoutScreensTheWindowExecutorsStopWithATrace) {
    focusWindow({100, 100, 800, 600});
    // With the screen list failing, both executors stop before writing anything.
    desktop.fail("displays.screens");
    actions.maximizeFocusedWindow(true);
    actions.centerFocusedWindow(false);
    EXPECT_THAT(traced(), ElementsAre("[max] no screens", "[center] no screens"));
    EXPECT_THAT(desktop.journal("ax.set"), IsEmpty());
}

TEST_F(WindowOperationsTest, CenterKeepsTheSizeAndMayOverhang) {
    const AXElement window = focusWindow({100, 100, 2000, 300});
    actions.centerFocusedWindow(false);
    // Centered on the area: x = 720 - 2000/2 = -280, y = 25 + 875/2 - 150 = 312.5, keeping a width
    // wider than the area.
    EXPECT_EQ(desktop.frame(window), Rect(720 - 1000, 25 + 437.5 - 150, 2000, 300));
    EXPECT_THAT(traced(), ElementsAre("[center] window=(100.0, 100.0, 2000.0, 300.0) "
                                      "target=(-280.0, 312.5, 2000.0, 300.0) main=false"));
    // Centering never reads the attribute, so it writes no guard.
    EXPECT_THAT(desktop.journal("ax.get app100 AXEnhancedUserInterface"), IsEmpty()); // no guard

    addDisplay({1440, 0, 1000, 800});
    const AXElement other = desktop.addWindow(pid, {.frame = {1500, 100, 200, 100}});
    desktop.focus(other);
    // main=true centers on the primary area although the window is on the added display: 720 - 100
    // = 620, 25 + 437.5 - 50 = 412.5.
    actions.centerFocusedWindow(true);
    EXPECT_EQ(desktop.frame(other), Rect(620, 412.5, 200, 100));
    EXPECT_EQ(traced().back(), "[center] window=(1500.0, 100.0, 200.0, 100.0) target=(620.0, 412.5, 200.0, "
                               "100.0) main=true");
}

TEST_F(WindowOperationsTest, ToggleFullscreenFlipsTheFlagAndTracesTheOutcome) {
    const AXElement window = focusWindow({100, 100, 800, 600});
    // The one failed read does not stop the toggle: it still enters fullscreen.
    desktop.fail("ax.get win1 AXFullScreen", AXError::cannotComplete, 1);
    actions.toggleFullscreen();
    EXPECT_EQ(desktop.accessibility().value(window, "AXFullScreen"), AXValue(true));
    actions.toggleFullscreen();
    EXPECT_EQ(desktop.accessibility().value(window, "AXFullScreen"), AXValue(false));
    // A refused write is traced with the AXError number.
    desktop.fail("ax.set win1 AXFullScreen", AXError::cannotComplete);
    actions.toggleFullscreen();
    desktop.clearFocusedWindow(pid);
    actions.toggleFullscreen();
    EXPECT_THAT(traced(),
                ElementsAre("[fullscreen] enter \u2192 ok", "[fullscreen] exit \u2192 ok",
                            "[fullscreen] enter \u2192 failed (-25204)", "[fullscreen] no focused window"));
}

TEST_F(WindowOperationsTest, MinimizeAndHideActOnTheFrontmostApplication) {
    const AXElement window = focusWindow({100, 100, 800, 600});
    actions.minimizeFocusedWindow();
    EXPECT_EQ(desktop.accessibility().value(window, "AXMinimized"), AXValue(true));
    actions.hideFrontmostApplication();
    EXPECT_TRUE(desktop.workspace().isHidden(pid));

    // With no frontmost application, each of the four actions asks once and stops; only center
    // traces it.
    desktop.workspace().setFrontmost(std::nullopt);
    desktop.clearJournal();
    actions.minimizeFocusedWindow();
    actions.hideFrontmostApplication();
    actions.unmaximizeFocusedWindow(true);
    actions.centerFocusedWindow(false);
    EXPECT_EQ(desktop.journal(), Journal(4, "workspace.frontmost"));
    EXPECT_THAT(traced(), ElementsAre("[center] no focused window / frame"));
    EXPECT_THAT(logged(), IsEmpty());
}

TEST_F(WindowOperationsTest, TracesAreWrittenOnlyWithDebug) {
    // With debug off the shared console stays empty.
    debug = false;
    focusWindow({100, 100, 800, 600});
    actions.maximizeFocusedWindow(true);
    actions.centerFocusedWindow(false);
    actions.toggleFullscreen();
    EXPECT_EQ(console.str(), "");
}

TEST(ClampOnScreenTest, KeepsTheSizeAndPrefersTheTopLeftEdges) {
    const Rect area(0, 25, 1440, 875);
    // 1300 + 300 overhangs 1440, so x moves to 1140.
    EXPECT_EQ(Actions::clampOnScreen({1300, 100, 300, 200}, area), Rect(1140, 100, 300, 200));
    // A window wider than the area keeps its size and is pinned to the left and top edges.
    EXPECT_EQ(Actions::clampOnScreen({-50, 0, 2000, 300}, area), Rect(0, 25, 2000, 300));
    // 800 + 200 overhangs 900, so y moves to 700.
    EXPECT_EQ(Actions::clampOnScreen({100, 800, 300, 200}, area), Rect(100, 700, 300, 200));
    EXPECT_EQ(Actions::clampOnScreen({100, 100, 300, 200}, area), Rect(100, 100, 300, 200));
}

TEST(RectTextTest, CompactAndDefaultForms) {
    // Values are rounded to whole numbers: 20.6 gives 21, 400.2 gives 400.
    EXPECT_EQ(Actions::fmt({10.4, 20.6, 300, 400.2}), "(10,21 300\u00d7400)");
    // Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4), and -0.4 keeps its sign as "-0".
    EXPECT_EQ(Actions::fmt({-0.4, 2.5, 3.5, 0}), "(-0,2 4\u00d70)");
    // A frame an application reports as huge is written out whole, not cut short.
    const std::string e40 = "10000000000000000303786028427003666890752";
    // Huge values are printed in full decimal form, never in exponent form.
    EXPECT_EQ(Actions::fmt({1e40, 1e40, 1e40, 1e40}),
              "(" + e40 + "," + e40 + " " + e40 + "\u00d7" + e40 + ")");
    EXPECT_EQ(rectText({0, 25, 1440, 875}), "(0.0, 25.0, 1440.0, 875.0)");
    // rectText uses one decimal but switches to exponent form for 1e20.
    EXPECT_EQ(rectText({-280, 312.5, 0.1, 1e20}), "(-280.0, 312.5, 0.1, 1e+20)");
}

TEST_F(WindowOperationsTest, RelocateKeepsThePlaceRelativeToTheUsableArea) {
    FakeDesktop fresh;
    // The target display has no usable area given, so its whole bounds count.
    fresh.addDisplay({.bounds = {0, 0, 1400, 825}, .usableArea = {{0, 25, 1400, 800}}});
    const DisplayId target = fresh.addDisplay({.bounds = {1440, 0, 1920, 1080}});
    Actions freshActions(fresh, log, trace, runtime());
    const ProcessId app = fresh.addApplication({.enhancedUserInterface = true});
    const AXElement window = fresh.addWindow(app, {.frame = {100, 125, 700, 400}});

    // The window is 100 by 100 from the usable origin; scaling by 1920/1400 and 1080/800 places it
    // there, and the size 700×400 becomes 960×540.
    freshActions.relocate(window, app, {100, 125, 700, 400}, target);
    EXPECT_EQ(fresh.frame(window), Rect(1440 + 1920 * 100.0 / 1400, 0 + 1080 * 100.0 / 800, 960, 540));
    // The application has the attribute on, so relocation opens with the guard.
    EXPECT_EQ(fresh.journal("ax.set").front(), "ax.set app100 AXEnhancedUserInterface false");

    // Already there, or a larger window: kept inside the destination.
    fresh.clearJournal();
    // A frame already at the target causes no writes.
    freshActions.relocate(window, app, *fresh.frame(window), target);
    EXPECT_THAT(fresh.journal("ax.set"), IsEmpty());
    // The oversized frame is shrunk to fit the first display's usable area.
    freshActions.relocate(window, app, {-100, 0, 3000, 2000}, 1);
    EXPECT_EQ(fresh.frame(window), Rect(0, 25, 1400, 800));
}

} // namespace
} // namespace fw
