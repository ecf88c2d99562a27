/*
 * Tests FakeDesktop, an in-memory desktop that exposes accessibility, workspace, display, pointer,
 * event-posting and launching interfaces. Calls are recorded as text lines in a journal, and
 * failure rules keyed on that text make chosen calls fail. Tests build the desktop state by adding
 * applications, windows, menus and displays, then act through the interfaces and compare the
 * results and the journal. The fixture gives most tests one application with one window of 800 by
 * 600, with a minimum size of 400 by 300.
 */
#include "platform/fake/FakeDesktop.h"

#include "platform/AXNames.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class FakeDesktopTest : public ::testing::Test {
protected:
    FakeDesktop desktop;
    ProcessId pid = desktop.addApplication({.bundleId = "com.example.editor", .name = "Editor"});
    AXElement window = desktop.addWindow(pid, {.frame = {100, 200, 800, 600}, .minimumSize = {400, 300}});
    // A reference to the desktop's own accessibility object, so changes made through it are
    // visible through `desktop`.
    Accessibility& ax = desktop.accessibility();
};

TEST_F(FakeDesktopTest, FocusedWindowIsReachableThroughTheApplicationElement) {
    // Before anything is focused, reading the focused window gives noValue and not an empty
    // element.
    EXPECT_EQ(ax.attribute(ax.applicationElement(pid), ax::focusedWindow), tl::unexpected(AXError::noValue));
    desktop.focus(window);
    EXPECT_EQ(desktop.workspace().frontmostApplication()->pid, pid);
    const AXElement app = ax.applicationElement(pid);
    // Asking twice for the same process gives equal elements.
    EXPECT_EQ(app, ax.applicationElement(pid));
    EXPECT_EQ(ax.attribute(app, ax::focusedWindow), AXValue(window));
    EXPECT_EQ(ax.attribute(window, ax::position), AXValue(Point{100, 200}));
    EXPECT_EQ(ax.attribute(window, ax::size), AXValue(Size{800, 600}));
}

TEST_F(FakeDesktopTest, WritesAreJournalledInOrderAndSizesKeepTheWindowsLimits) {
    // Clears the journal so only the two writes below are compared.
    desktop.clearJournal();
    // A width of 200 is under the minimum width of 400, yet the call succeeds.
    EXPECT_EQ(ax.setAttribute(window, ax::size, Size{200, 900}), AXError::success);
    EXPECT_EQ(ax.setAttribute(window, ax::position, Point{0, 25}), AXError::success);
    // The journal records the size as requested, 200x900, not as it was applied.
    EXPECT_EQ(desktop.journal(), (Journal{"ax.set win1 AXSize 200x900", "ax.set win1 AXPosition 0,25"}));
    // The applied width was raised to the minimum of 400, the height of 900 was kept, and the
    // position is the one set afterwards.
    EXPECT_EQ(desktop.frame(window), Rect(0, 25, 400, 900));
}

TEST_F(FakeDesktopTest, AttributesCanBeReadOnlyMissingOrOfAnotherKind) {
    const AXElement fixed = desktop.addWindow(pid, {.frame = {0, 0, 10, 10}, .sizeSettable = false});
    // A window made with sizeSettable false refuses size writes and keeps its frame.
    EXPECT_EQ(ax.setAttribute(fixed, ax::size, Size{50, 50}), AXError::attributeUnsupported);
    EXPECT_EQ(desktop.frame(fixed), Rect(0, 0, 10, 10));

    const AXElement app = ax.applicationElement(pid);
    EXPECT_EQ(ax.attribute(app, ax::enhancedUserInterface), tl::unexpected(AXError::attributeUnsupported));
    EXPECT_EQ(ax.setAttribute(app, ax::enhancedUserInterface, false), AXError::attributeUnsupported);
    // A Point given for the size attribute is a value of the wrong kind, so the call fails with
    // illegalArgument.
    EXPECT_EQ(ax.setAttribute(window, ax::size, Point{1, 2}), AXError::illegalArgument);
    // Booleans and numbers are one kind.
    EXPECT_EQ(ax.setAttribute(window, ax::minimized, 1.0), AXError::success);

    // Once removed, the element answers every read with invalidUIElement.
    desktop.accessibility().removeElement(fixed);
    EXPECT_EQ(ax.attribute(fixed, ax::size), tl::unexpected(AXError::invalidUIElement));
}

TEST_F(FakeDesktopTest, FailureRulesMatchWholeWordsAndCanRunOut) {
    // The journal names windows by the order they were made: the fixture window is win1 and this
    // one is win2, as the failures below show.
    const AXElement other = desktop.addWindow(pid, {.frame = {0, 0, 10, 10}});
    for (int i = 0; i < 8; ++i) {
        desktop.addWindow(pid, {.frame = {0, 0, 10, 10}});
    }
    const AXElement tenth = desktop.addWindow(pid, {.frame = {0, 0, 10, 10}});
    // A count of 1 makes the rule fail a single matching call and then run out.
    desktop.fail("ax.set win1 AXSize", AXError::cannotComplete, 1);
    // With no error or count given, every read of win2 fails with AXError::failure until
    // clearFailures, whatever attribute is asked for.
    desktop.fail("ax.get win2");

    // This window's write goes through untouched by the rule on win1.
    EXPECT_EQ(ax.setAttribute(tenth, ax::size, Size{5, 5}), AXError::success);
    EXPECT_EQ(ax.setAttribute(window, ax::size, Size{500, 500}), AXError::cannotComplete);
    // A failed write leaves the frame as it was.
    EXPECT_EQ(desktop.frame(window), Rect(100, 200, 800, 600));
    EXPECT_EQ(ax.setAttribute(window, ax::size, Size{500, 500}), AXError::success);

    EXPECT_EQ(ax.attribute(other, ax::position), tl::unexpected(AXError::failure));
    EXPECT_EQ(ax.attribute(other, ax::size), tl::unexpected(AXError::failure));
    desktop.clearFailures();
    EXPECT_TRUE(ax.attribute(other, ax::size));
    // Both writes on win1 are journalled, the failed one included.
    EXPECT_EQ(desktop.journal("ax.set win1"),
              (Journal{"ax.set win1 AXSize 500x500", "ax.set win1 AXSize 500x500"}));
}

TEST_F(FakeDesktopTest, MenuBarsAreTreesOfTitledItemsWithSubmenus) {
    // Each menu item has a title, its children and the error a press returns. Here Export… is set
    // to fail, and Help has no submenu.
    desktop.setMenuBar(pid, {{"File", {{"New"}, {"Export…", {}, AXError::cannotComplete}}}, {"Help"}});
    const auto menuBar = ax.attribute(ax.applicationElement(pid), ax::menuBar);
    ASSERT_TRUE(menuBar);
    // The menu bar's children are the top-level items. A top item with a submenu has one child,
    // the menu, whose children are the items.
    const auto top =
        std::get<std::vector<AXElement>>(*ax.attribute(std::get<AXElement>(*menuBar), ax::children));
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(ax.attribute(top[0], ax::title), AXValue(std::string("File")));
    // An item with no submenu gives an empty list of children, not an error.
    EXPECT_EQ(ax.attribute(top[1], ax::children), AXValue(std::vector<AXElement>{}));

    const auto submenu = std::get<std::vector<AXElement>>(*ax.attribute(top[0], ax::children));
    ASSERT_EQ(submenu.size(), 1u);
    const auto items = std::get<std::vector<AXElement>>(*ax.attribute(submenu[0], ax::children));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(ax.performAction(items[0], ax::press), AXError::success);
    EXPECT_EQ(ax.performAction(items[1], ax::press), AXError::cannotComplete);
    // An action the item does not offer gives actionUnsupported, yet it is still journalled, as
    // the third entry shows.
    EXPECT_EQ(ax.performAction(items[1], "AXCancel"), AXError::actionUnsupported);
    EXPECT_EQ(desktop.journal("ax.perform"),
              (Journal{"ax.perform menu:File/New AXPress", "ax.perform menu:File/Export… AXPress",
                       "ax.perform menu:File/Export… AXCancel"}));
}

TEST_F(FakeDesktopTest, WorkspaceFollowsFocusAndHides) {
    const ProcessId other = desktop.addApplication({.bundleId = "com.example.mail"});
    desktop.focus(window);
    EXPECT_EQ(desktop.workspace().menuBarOwningApplication()->pid, pid);
    // Setting the menu bar owner overrides the owner that focus chose.
    desktop.workspace().setMenuBarOwner(other);
    EXPECT_EQ(desktop.workspace().menuBarOwningApplication()->pid, other);
    EXPECT_EQ(runningApplication(desktop.workspace(), other),
              (RunningApplication{other, "com.example.mail", {}}));
    // An unknown process gives no running application.
    EXPECT_EQ(runningApplication(desktop.workspace(), 9999), std::nullopt);

    EXPECT_TRUE(desktop.workspace().hide(pid));
    EXPECT_TRUE(desktop.workspace().isHidden(pid));
    // Hiding an unknown process reports false.
    EXPECT_FALSE(desktop.workspace().hide(9999));
    // A failing frontmost query gives no application at all.
    desktop.fail("workspace.frontmost");
    EXPECT_EQ(desktop.workspace().frontmostApplication(), std::nullopt);
}

TEST(FakeDisplaysTest, ScreensAreFlippedAroundThePrimaryScreen) {
    FakeDesktop desktop;
    const DisplayId primary =
        desktop.addDisplay({.bounds = {0, 0, 1440, 900}, .usableArea = {{0, 25, 1440, 875}}});
    const DisplayId left = desktop.addDisplay({.bounds = {-1920, -200, 1920, 1080}, .name = "Left"});
    // Without a screen number the screen still appears, but with no display id.
    const DisplayId above = desktop.addDisplay({.bounds = {0, -1080, 1920, 1080}, .hasScreenNumber = false});

    const auto screens = desktop.displays().screens();
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[0], (ScreenInfo{primary, "", {0, 0, 1440, 900}, {0, 0, 1440, 875}}));
    // No usable area was given for the left display, so its usable frame equals its frame.
    EXPECT_EQ(screens[1], (ScreenInfo{left, "Left", {-1920, 20, 1920, 1080}, {-1920, 20, 1920, 1080}}));
    EXPECT_EQ(screens[2].displayId, std::nullopt);
    EXPECT_EQ(screens[2].frame, Rect(0, 900, 1920, 1080));
    for (const auto& screen : screens) {
        // Flipping twice with the same height gives back the starting rectangle.
        EXPECT_EQ(flipScreenRect(flipScreenRect(screen.frame, 900), 900), screen.frame);
    }
    EXPECT_EQ(flipScreenRect(screens[0].usableFrame, 900), Rect(0, 25, 1440, 875));
    // A point has no height, so y 890 flips to 900 − 890 = 10.
    EXPECT_EQ(flipScreenPoint({10, 890}, 900), (Point{10, 10}));

    // The screen order changes only screens(): activeDisplays keeps the order in which displays
    // were added.
    desktop.displays().setScreenOrder({left, primary, above});
    EXPECT_EQ(desktop.displays().activeDisplays(), (std::vector<DisplayId>{primary, left, above}));
    // The left display now comes first, and frames are flipped around its own bottom edge, −200 +
    // 1080, so its frame lands at y 0.
    EXPECT_EQ(desktop.displays().screens()[0].frame, Rect(-1920, 0, 1920, 1080));
}

TEST(FakeDisplaysTest, DisplaysAnswerNothingWhenGoneOrFailing) {
    FakeDesktop desktop;
    const DisplayId display =
        desktop.addDisplay({.bounds = {0, 0, 1440, 900}, .hardware = {1552, 41216, 7}, .id = 0x42});
    EXPECT_EQ(desktop.displays().hardware(display), (DisplayHardware{1552, 41216, 7}));
    EXPECT_EQ(desktop.addDisplay({.bounds = {1440, 0, 800, 600}}), 0x43u);
    // The rule names the display in decimal: 66 is 0x42, so only that display's bounds fail.
    desktop.fail("displays.bounds 66");
    EXPECT_EQ(desktop.displays().bounds(display), std::nullopt);
    EXPECT_EQ(desktop.displays().bounds(0x43), Rect(1440, 0, 800, 600));
    desktop.displays().remove(0x43);
    EXPECT_EQ(desktop.displays().bounds(0x43), std::nullopt);
    desktop.fail("displays.active");
    // With the active list failing, the answer is an empty list.
    EXPECT_TRUE(desktop.displays().activeDisplays().empty());
}

TEST(FakeDesktopJournalTest, PointerPostsAndLaunchesAreJournalled) {
    FakeDesktop desktop;
    desktop.pointer().warp({10, 20});
    EXPECT_EQ(desktop.journal(), (Journal{"pointer.warp 10 20"}));
    EXPECT_EQ(desktop.pointer().location(), (Point{10, 20}));
    desktop.fail("pointer.warp");
    // A failed warp returns false and leaves the pointer where it was.
    EXPECT_FALSE(desktop.pointer().warp({5, 5}));
    EXPECT_EQ(desktop.pointer().location(), (Point{10, 20}));

    desktop.clearJournal();
    const PostedEvent key{KeyboardEvent{36, true, 0x120000}, kSyntheticKeyMarker};
    EXPECT_TRUE(desktop.eventPoster().post(key));
    EXPECT_TRUE(desktop.eventPoster().post({SystemDefinedEvent{8, 0xA00, 0x100A00, -1}}));
    EXPECT_TRUE(desktop.eventPoster().post({DockSwipeEvent{DockSwipeEvent::Motion::verticalUp, 1, -0.5, 0, 0},
                                            kMimicEventMarker, PostedEvent::Location::session}));
    // The journal prints flags and data1 in lowercase hex, data2 in decimal, and the location only
    // when one was given.
    EXPECT_EQ(
        desktop.journal(),
        (Journal{
            "post key 36 down flags=0x120000 marker=0x46576b657973",
            "post system 8 flags=0xa00 data1=0x100a00 data2=-1",
            "post dock verticalUp phase=1 progress=-0.5 velocity=0,0 marker=0x46576d696d63 at=session"}));
    desktop.fail("post key");
    EXPECT_FALSE(desktop.eventPoster().post(key));
    // The refused post is left out of posted(), which still holds the first three.
    EXPECT_EQ(desktop.eventPoster().posted().size(), 3u);

    EXPECT_TRUE(desktop.processLauncher().launch("/bin/bash", {"-c", "echo hi"}));
    desktop.fail("launch /usr/bin/pmset");
    EXPECT_EQ(desktop.processLauncher().launch("/usr/bin/pmset", {"sleepnow"}),
              tl::unexpected(std::string("cannot start /usr/bin/pmset")));
    EXPECT_EQ(desktop.processLauncher().launches(),
              (std::vector<FakeProcessLauncher::Launch>{{"/bin/bash", {"-c", "echo hi"}}}));
}

} // namespace
} // namespace fw
