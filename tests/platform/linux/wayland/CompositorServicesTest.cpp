/*
 * Runs LinuxAccessibility, LinuxWorkspace and LinuxPointer with no X11 display, so that every
 * answer comes from a fake compositor window channel. The fixture fills the channel's stack,
 * active window and cursor before it builds the workspace. Accessibility reaches the channel
 * through a counting wrapper, and it defers frame writes to a manual main queue that the tests
 * drain explicitly. The tests read and set window attributes, push focus and window changes from
 * the channel, open desktop entries and move the pointer. They compare results with the fake's
 * state, its call count and the wrapper's count of frame writes.
 */
#include "base/ManualExecutor.h"
#include "platform/AXNames.h"
#include "platform/fake/FakeProcessLauncher.h"
#include "platform/linux/LinuxAccessibility.h"
#include "platform/linux/LinuxPointer.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/linux/LinuxWorkspace.h"
#include "support/CountedCompositorWindows.h"
#include "support/FakeCompositorWindows.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

// Every service gets this unexpected X11Display, so it has only the channel pointer to work from.
const X11Display noX11 = tl::unexpected(std::string("the session is Wayland"));

// The accessibility, workspace and pointer services of a Wayland session, answered by a compositor's window
// channel: an editor (two windows, pid 10) under a terminal (pid 20, in front).
class CompositorServicesTest : public ::testing::Test {
protected:
    CompositorServicesTest() {
        channel.stack = {
            {.id = 1,
             .pid = 10,
             .applicationId = "org.gnome.gedit",
             .title = "notes",
             .frame = {0, 30, 600, 400}},
            {.id = 2, .pid = 20, .applicationId = "konsole", .title = "~", .frame = {100, 100, 800, 500}},
            {.id = 3,
             .pid = 10,
             .applicationId = "org.gnome.gedit",
             .title = "todo",
             .frame = {50, 60, 640, 480}}};
        // Window 2 is active, so the terminal's pid 20 is the one in front.
        channel.active = 2;
        channel.cursorAt = {321, 123};
        // Made once the compositor has windows, as the program's start finds them.
        workspace.emplace(launcher, log, noX11, &channel);
    }

    // Asks the application element for its focusedWindow. On a failed or non-element answer it
    // records a test failure and returns a default AXElement, so the test goes on.
    AXElement focusedWindowOf(ProcessId pid) {
        const auto focused =
            accessibility.attribute(accessibility.applicationElement(pid), ax::focusedWindow);
        EXPECT_TRUE(focused && std::holds_alternative<AXElement>(*focused));
        return focused ? std::get<AXElement>(*focused) : AXElement{};
    }

    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    FakeCompositorWindows channel;
    ManualExecutor mainQueue;
    LinuxProcessLauncher launcher;
    LinuxDisplays displays{log, noX11, &channel};
    // Accessibility talks to the channel through this wrapper so that frame writes can be counted.
    // Displays and pointer use the channel directly.
    CountedCompositorWindows counted{channel};
    // mainQueue is where accessibility defers frame writes until a test calls drain().
    LinuxAccessibility accessibility{log, noX11, mainQueue, displays, &counted};
    std::optional<LinuxWorkspace> workspace;
    LinuxPointer pointer{log, noX11, displays, &channel};
};

TEST_F(CompositorServicesTest, AnApplicationsFocusedWindowIsTheActiveOneElseItsTopmost) {
    const AXElement terminal = focusedWindowOf(20);
    EXPECT_EQ(accessibility.attribute(terminal, ax::title), AXResult<AXValue>(AXValue{std::string("~")}));
    const AXElement editor = focusedWindowOf(10);
    EXPECT_EQ(accessibility.attribute(editor, ax::title), AXResult<AXValue>(AXValue{std::string("todo")}));
    // Pid 30 owns no window, so the answer is noValue rather than an element.
    EXPECT_EQ(accessibility.attribute(accessibility.applicationElement(30), ax::focusedWindow),
              AXResult<AXValue>(tl::unexpected(AXError::noValue)));
}

TEST_F(CompositorServicesTest, AWindowsFrameAndStatesAreReadAndSetThroughTheChannel) {
    const AXElement editor = focusedWindowOf(10);
    EXPECT_EQ(accessibility.attribute(editor, ax::position), AXResult<AXValue>(AXValue{Point{50, 60}}));
    EXPECT_EQ(accessibility.attribute(editor, ax::size), AXResult<AXValue>(AXValue{Size{640, 480}}));

    // A move keeps the size, a resize keeps the corner.
    EXPECT_EQ(accessibility.setAttribute(editor, ax::position, Point{-200, 10}), AXError::success);
    EXPECT_EQ(accessibility.attribute(editor, ax::size), AXResult<AXValue>(AXValue{Size{640, 480}}));
    // The set position has reached the fake, with the size unchanged; stack[2] is window 3.
    EXPECT_EQ(channel.stack[2].frame, Rect(-200, 10, 640, 480));
    EXPECT_EQ(accessibility.setAttribute(editor, ax::size, Size{300, 200}), AXError::success);
    EXPECT_EQ(accessibility.attribute(editor, ax::position), AXResult<AXValue>(AXValue{Point{-200, 10}}));
    EXPECT_EQ(channel.stack[2].frame, Rect(-200, 10, 300, 200));

    // The editor window is made full screen and then minimised; each state is read back through
    // the same element.
    EXPECT_EQ(accessibility.setAttribute(editor, ax::fullScreen, true), AXError::success);
    EXPECT_EQ(accessibility.attribute(editor, ax::fullScreen), AXResult<AXValue>(AXValue{true}));
    EXPECT_EQ(accessibility.setAttribute(editor, ax::minimized, true), AXError::success);
    EXPECT_EQ(accessibility.attribute(editor, ax::minimized), AXResult<AXValue>(AXValue{true}));
    // Back from the dock, the window comes to the front as a click on it would bring it.
    EXPECT_EQ(accessibility.setAttribute(editor, ax::minimized, false), AXError::success);
    EXPECT_FALSE(channel.stack[2].minimized);
    // Unminimising window 3 also makes it the channel's active window.
    EXPECT_EQ(channel.active, 3u);
    // A Size given for position is rejected with illegalArgument.
    EXPECT_EQ(accessibility.setAttribute(editor, ax::position, Size{1, 2}), AXError::illegalArgument);
    // The X server's absence is no news where the compositor serves.
    EXPECT_THAT(logMessages(log), ::testing::Not(::testing::Contains(::testing::HasSubstr("X11"))));
}

// Each write waits until the client has drawn the frame: a window's moves and resizes go to the compositor
// as one frame once control comes back to the main queue, or before anything reads or changes that window.
TEST_F(CompositorServicesTest, AWindowsConsecutiveFrameWritesGoToTheCompositorAsOne) {
    const AXElement editor = focusedWindowOf(10);
    const AXElement terminal = focusedWindowOf(20);
    // Sets size, then position, then size again: three writes on one window that must reach the
    // compositor as one frame.
    const auto writeFrame = [&](const AXElement& window, const Rect& frame) {
        EXPECT_EQ(accessibility.setAttribute(window, ax::size, frame.size), AXError::success);
        EXPECT_EQ(accessibility.setAttribute(window, ax::position, frame.origin), AXError::success);
        EXPECT_EQ(accessibility.setAttribute(window, ax::size, frame.size), AXError::success);
    };
    writeFrame(editor, {10, 20, 300, 200});
    writeFrame(terminal, {400, 20, 500, 300});
    // Nothing has been sent yet, and the fake still holds window 3's old frame.
    EXPECT_EQ(counted.frameWrites(), 0);
    EXPECT_EQ(channel.stack[2].frame, Rect(50, 60, 640, 480));
    mainQueue.drain();
    // Draining sends exactly one write per window: two for the two windows.
    EXPECT_EQ(counted.frameWrites(), 2);
    EXPECT_EQ(channel.stack[2].frame, Rect(10, 20, 300, 200));
    EXPECT_EQ(channel.stack[1].frame, Rect(400, 20, 500, 300));

    struct Case {
        const char* what;
        std::function<void()> touch;
    };
    // Each touch of the window must push out the two pending position writes before it acts.
    const Case touches[] = {
        {"read", [&] { accessibility.attribute(editor, ax::title); }},
        {"made full screen", [&] { accessibility.setAttribute(editor, ax::fullScreen, true); }},
        {"minimised", [&] { accessibility.setAttribute(editor, ax::minimized, true); }},
    };
    for (const Case& touch : touches) {
        SCOPED_TRACE(touch.what);
        const int before = counted.frameWrites();
        EXPECT_EQ(accessibility.setAttribute(editor, ax::position, Point{1, 2}), AXError::success);
        EXPECT_EQ(accessibility.setAttribute(editor, ax::position, Point{3, 4}), AXError::success);
        touch.touch();
        // The two position writes went out as one when the window was touched, before any drain.
        EXPECT_EQ(counted.frameWrites(), before + 1);
        EXPECT_EQ(channel.stack[2].frame.origin, (Point{3, 4}));
        mainQueue.drain();
        // Nothing was left pending, so draining sends no further write.
        EXPECT_EQ(counted.frameWrites(), before + 1);
        // Writes the fake directly so that each case starts again from 50,60.
        channel.stack[2].frame.origin = {50, 60};
    }

    // A window that goes before its frame is sent answers so at the next read; the others still move.
    writeFrame(editor, {10, 20, 30, 40});
    writeFrame(terminal, {0, 0, 100, 100});
    // Removes window 3 while its frame is still pending; the drain must still send the terminal's
    // frame.
    channel.stack.pop_back();
    mainQueue.drain();
    EXPECT_EQ(accessibility.attribute(editor, ax::position),
              AXResult<AXValue>(tl::unexpected(AXError::invalidUIElement)));
    EXPECT_EQ(channel.stack[1].frame, Rect(0, 0, 100, 100));
}

TEST_F(CompositorServicesTest, AWindowThatWentOrACompositorThatDoesNotAnswerFailsAsTheCallersExpect) {
    const AXElement editor = focusedWindowOf(10);
    // Window 3 is gone from the channel, so the element held for it reads and writes as
    // invalidUIElement.
    channel.stack.pop_back();
    EXPECT_EQ(accessibility.attribute(editor, ax::position),
              AXResult<AXValue>(tl::unexpected(AXError::invalidUIElement)));
    EXPECT_EQ(accessibility.setAttribute(editor, ax::size, Size{10, 10}), AXError::invalidUIElement);

    const AXElement terminal = focusedWindowOf(20);
    // With the channel silent, window calls fail with cannotComplete. The focused-window lookup
    // gives noValue, the pointer reads as the default Point and warp returns false.
    channel.answering = false;
    EXPECT_EQ(accessibility.attribute(terminal, ax::title),
              AXResult<AXValue>(tl::unexpected(AXError::cannotComplete)));
    EXPECT_EQ(accessibility.setAttribute(terminal, ax::fullScreen, true), AXError::cannotComplete);
    EXPECT_EQ(accessibility.attribute(accessibility.applicationElement(20), ax::focusedWindow),
              AXResult<AXValue>(tl::unexpected(AXError::noValue)));
    EXPECT_EQ(pointer.location(), Point{});
    EXPECT_FALSE(pointer.warp({1, 1}));
}

TEST_F(CompositorServicesTest, TheFrontmostApplicationIsKnownFromTheCompositorsPushesWithoutAsking) {
    const auto terminal = RunningApplication{20, "konsole", "konsole"};
    const auto editor = RunningApplication{10, "org.gnome.gedit", "org.gnome.gedit"};
    // Records the call count so that the last check can show that focus changes came only from
    // pushes.
    const int asked = channel.calls;
    EXPECT_EQ(workspace->frontmostApplication(), terminal);
    // A pushed focus on window 3 makes its owner, pid 10, frontmost, and the owner of the menu bar
    // too.
    channel.pushFocus(3);
    EXPECT_EQ(workspace->frontmostApplication(), editor);
    EXPECT_EQ(workspace->menuBarOwningApplication(), editor);
    // A pushed empty focus leaves no frontmost application.
    channel.pushFocus(std::nullopt);
    EXPECT_EQ(workspace->frontmostApplication(), std::nullopt);
    EXPECT_EQ(channel.calls, asked);
}

TEST_F(CompositorServicesTest, RunningApplicationsAreTheWindowsOwnersOnceEachAndHidingMinimisesTheirWindows) {
    // Pid 10 owns two windows but is listed once.
    EXPECT_EQ(workspace->runningApplications(),
              (std::vector<RunningApplication>{{10, "org.gnome.gedit", "org.gnome.gedit"},
                                               {20, "konsole", "konsole"}}));
    // Hiding pid 10 minimises both of its windows and leaves the terminal alone.
    EXPECT_TRUE(workspace->hide(10));
    EXPECT_TRUE(channel.stack[0].minimized && channel.stack[2].minimized);
    EXPECT_FALSE(channel.stack[1].minimized);
    // An unknown pid has no windows to hide, so hide returns false.
    EXPECT_FALSE(workspace->hide(99));
    channel.answering = false;
    // A push while the channel does not answer empties the running list.
    channel.pushWindows();
    EXPECT_TRUE(workspace->runningApplications().empty());
}

// Wayland windows are known by the compositor's application id, which is the desktop entry's id.
TEST_F(CompositorServicesTest, OpeningTheEntryOfARunningApplicationBringsItsTopmostWindowToTheFront) {
    // LinuxWorkspace::appLauncher must exist on disk, otherwise the test is skipped.
    if (!std::filesystem::is_regular_file(LinuxWorkspace::appLauncher)) {
        GTEST_SKIP() << "gio is not installed";
    }
    TemporaryFolder data;
    // Writes a desktop entry whose Exec points at a path that does not exist; the file is named
    // after the application id.
    const auto entry = [&](const std::string& id) {
        return data.put(id + ".desktop", "[Desktop Entry]\nType=Application\nName=App\nExec=" +
                                             (data / "missing").string() + " %U\n");
    };
    const auto editor = entry("org.gnome.gedit");
    const auto calculator = entry("org.gnome.Calculator");
    FakeJournal journal;
    FakeProcessLauncher counted(journal);
    // Drops the fixture's workspace so that only apps, with its recording launcher, works with the
    // channel.
    workspace.reset();
    LinuxWorkspace apps(counted, log, noX11, &channel);
    channel.stack[2].minimized = true;

    // The entry's id matches the editor's applicationId, so its minimised topmost window 3 is
    // restored and activated, and nothing is launched.
    EXPECT_TRUE(apps.openFile(editor));
    EXPECT_EQ(channel.active, 3u);
    EXPECT_FALSE(channel.stack[2].minimized);
    EXPECT_TRUE(counted.launches().empty());

    // No window carries the calculator's id, so the entry is launched through appLauncher with
    // "launch" and the entry's path. The active window stays 3.
    EXPECT_TRUE(apps.openFile(calculator));
    EXPECT_THAT(counted.launches(), testing::ElementsAre(FakeProcessLauncher::Launch{
                                        LinuxWorkspace::appLauncher, {"launch", calculator.string()}}));
    EXPECT_EQ(channel.active, 3u);
}

// An editor's list asks for an application per row: the compositor is asked once per change it tells of,
// and each time when it tells of none (an older GNOME Shell extension).
TEST_F(CompositorServicesTest, RunningApplicationsAreAskedForOncePerChangeOfTheWindows) {
    const RunningApplication browser{30, "firefox", "firefox"};
    // Makes three reads and returns how many channel calls they cost.
    const auto readThrice = [&] {
        const int asked = channel.calls;
        EXPECT_EQ(workspace->runningApplications().size(), 2u);
        EXPECT_EQ(workspace->applicationWithBundleId("konsole"),
                  (RunningApplication{20, "konsole", "konsole"}));
        EXPECT_EQ(workspace->applicationWithBundleId("firefox"), std::nullopt);
        return channel.calls - asked;
    };
    // The first read asks the compositor once; the next two reuse that answer.
    EXPECT_EQ(readThrice(), 1);
    channel.stack.push_back({.id = 4, .pid = 30, .applicationId = "firefox"});
    // The new window is unseen until the channel pushes a window change.
    EXPECT_EQ(workspace->applicationWithBundleId("firefox"), std::nullopt); // not told yet
    channel.pushWindows();
    EXPECT_EQ(workspace->applicationWithBundleId("firefox"), browser);
    channel.stack.pop_back();
    channel.pushWindows();

    workspace.reset();
    // A workspace on a channel that never tells of window changes has no cached answer, so each of
    // the three reads asks again.
    channel.tellsOfWindows = false;
    workspace.emplace(launcher, log, noX11, &channel);
    EXPECT_EQ(readThrice(), 3);
    channel.stack.push_back({.id = 4, .pid = 30, .applicationId = "firefox"});
    // Without pushes, the new window is found at the very next read.
    EXPECT_EQ(workspace->applicationWithBundleId("firefox"), browser);
}

TEST_F(CompositorServicesTest, ThePointerIsTheCompositorsCursor) {
    EXPECT_EQ(pointer.location(), (Point{321, 123}));
    EXPECT_TRUE(pointer.warp({-5, 700}));
    EXPECT_EQ(pointer.location(), (Point{-5, 700}));
}

} // namespace
} // namespace fw
