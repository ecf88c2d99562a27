/*
 * Runs SwayWindows against a live headless sway with two side-by-side outputs. The suite starts
 * sway and two client windows once and shares them across tests, while each test gets a fresh log,
 * temporary folder and channel. Tests find windows by title and read the outputs once the bars
 * have taken their space. They then move, full-screen, minimise and focus windows through the
 * channel and check what sway reports back and what the log says, including that each refusal is
 * said once. The last tests build the program's LinuxPlatform over a sway socket and go through
 * its displays, workspace and accessibility.
 */
#include "platform/linux/wayland/sway/SwayWindows.h"

#include "base/ManualExecutor.h"
#include "platform/AXNames.h"
#include "platform/linux/LinuxPlatform.h"
#include "support/Eventually.h"
#include "support/HeadlessSway.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"
#include "support/WaylandInputLogWindow.h"
#include "support/WindowTitled.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Size of each output; the second sits to the right of the first, so its left edge is at x = 1280.
constexpr int width = 1280, height = 800;

// sway's IPC, live: a headless sway with two outputs side by side, one window it tiles and one it floats.
class SwayWindowsTest : public ::testing::Test {
protected:
    // Returns without starting anything when tools are missing, leaving sway null; SetUp skips
    // each test before touching it. After a failed start the windows are not made, and SetUp's
    // failure check fails each test.
    static void SetUpTestSuite() {
        if (!HeadlessSway::missingTools().empty() || !WaylandInputLogWindow::missingTools().empty()) {
            return;
        }
        sway = HeadlessSway::startIfInstalled({.width = width, .height = height, .outputs = 2});
        if (!sway->failure().empty()) {
            return;
        }
        tiled.emplace(sway->clientEnvironment(), "fw-tiled", "Tiled window");
        floating.emplace(sway->clientEnvironment(), "fw-floating", "Floating window");
    }
    // The clients are dropped before the sway they are connected to.
    static void TearDownTestSuite() {
        floating.reset();
        tiled.reset();
        sway.reset();
    }

    // Repeats the tool check because only a test's own SetUp can skip it.
    void SetUp() override {
        for (const auto& missing : {HeadlessSway::missingTools(), WaylandInputLogWindow::missingTools()}) {
            if (!missing.empty()) {
                GTEST_SKIP() << missing;
            }
        }
        ASSERT_EQ(sway->failure(), "");
        // A new channel per test, paired with this test's fresh log, so message counts below see
        // only this test's calls.
        channel.emplace(log, SwayWindows::Options{.socket = sway->socket()});
    }

    // The outputs, once sway's bars are up on both.
    std::vector<CompositorScreen> screensWithBars() {
        // Polls until there are two outputs whose usable area starts below y = 0, which the shown
        // tests read as the bar being up. Whatever was last read is returned even if the wait runs
        // out, and the callers' checks then fail.
        std::vector<CompositorScreen> screens;
        eventually(
            [&] {
                screens = channel->screens();
                return screens.size() == 2 &&
                       std::ranges::all_of(screens, [](const CompositorScreen& screen) {
                           return screen.usableArea.origin.y > 0;
                       });
            },
            startupPatience);
        return screens;
    }

    // A missing title fails the test but still returns an empty window so the test can go on.
    CompositorWindow find(const std::string& title) {
        const auto found = windowTitled(*channel, title);
        EXPECT_TRUE(found) << title;
        return found.value_or(CompositorWindow{});
    }

    // The program's own platform on a sway session whose IPC is at that socket.
    std::unique_ptr<LinuxPlatform> swayPlatform(const std::filesystem::path& socket) {
        // The X11 argument is given as an error, so the platform is built for a Wayland session on
        // sway at the given socket.
        return std::make_unique<LinuxPlatform>(log, mainQueue, folder / "defaults.json",
                                               tl::unexpected(std::string("the session is Wayland")),
                                               LinuxSession{.kind = LinuxSession::Kind::wayland,
                                                            .compositor = LinuxSession::Compositor::sway,
                                                            .swaySocket = socket.string()});
    }

    // Shared by every test in the suite; the members below are made afresh for each test.
    static inline std::unique_ptr<HeadlessSway> sway;
    static inline std::optional<WaylandInputLogWindow> tiled, floating;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    TemporaryFolder folder;
    ManualExecutor mainQueue;
    // Optional so SetUp can make it only after its checks, and a test can drop it early.
    std::optional<SwayWindows> channel;
};

TEST_F(SwayWindowsTest, ListsTheWindowsWithTheirProcessAndApplicationId) {
    const CompositorWindow one = find("Tiled window");
    const CompositorWindow other = find("Floating window");
    EXPECT_EQ(one.pid, tiled->pid());
    EXPECT_EQ(other.pid, floating->pid());
    EXPECT_EQ(one.applicationId, "fw-tiled");
    EXPECT_EQ(other.applicationId, "fw-floating");
    EXPECT_NE(one.id, other.id);
    // Asking for one window by id answers with the same record the listing gave.
    EXPECT_EQ(channel->window(other.id), other);
}

// The first output is named HEADLESS-1 and is primary. Each usable area reaches the bottom and
// spans the full width, so the bar takes space only at the top.
TEST_F(SwayWindowsTest, ScreensAreTheOutputsWithoutTheirBars) {
    const auto screens = screensWithBars();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].name, "HEADLESS-1");
    EXPECT_TRUE(screens[0].primary);
    EXPECT_FALSE(screens[1].primary);
    EXPECT_EQ(screens[0].geometry, (Rect{0, 0, width, height}));
    EXPECT_EQ(screens[1].geometry, (Rect{width, 0, width, height}));
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        EXPECT_EQ(screen.usableArea.origin.y + screen.usableArea.size.height, height);
        EXPECT_EQ(screen.usableArea.size.width, width);
    }
}

// The first frame sits at the usable area's corner of the first output; the second is at x = 1380,
// on the second output.
TEST_F(SwayWindowsTest, AFloatingWindowTakesTheFrameWithItsTitleBarAndFullScreenIsReadBack) {
    const CompositorWindowId id = find("Floating window").id;
    const Rect usable = screensWithBars().at(0).usableArea;
    // A loaded machine may keep the client from taking its new size within the channel's wait.
    const auto shows = [&](const Rect& frame) {
        return eventually([&] { return channel->window(id)->frame == frame; }, startupPatience);
    };
    for (const Rect frame :
         {Rect{usable.origin.x, usable.origin.y, 640, 400}, Rect{width + 100, 300, 500, 350}}) {
        ASSERT_TRUE(channel->setFrame(id, frame));
        EXPECT_TRUE(shows(frame));
    }
    ASSERT_TRUE(channel->setFullScreen(id, true));
    EXPECT_TRUE(channel->window(id)->fullScreen);
    // Its size is the client's to take: a GTK window on a loaded machine may keep an older one.
    EXPECT_EQ(channel->window(id)->frame.origin, (Point{width, 0}));
    ASSERT_TRUE(channel->setFullScreen(id, false));
    EXPECT_FALSE(channel->window(id)->fullScreen);
    // Back where it was; the size is the client's choice (GTK gives back a size of its own).
    EXPECT_EQ(channel->window(id)->frame.origin, (Point{width + 100, 300}));
}

// Two attempts each, so the counts below show that each refusal is logged once, not once per call.
TEST_F(SwayWindowsTest, ATiledWindowAndMinimisingAreRefusedAndSaidSoOnce) {
    const CompositorWindowId id = find("Tiled window").id;
    const Rect before = channel->window(id)->frame;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(channel->setFrame(id, {10, 40, 300, 200}), tl::unexpected(WindowFault::refused));
        EXPECT_EQ(channel->setMinimized(id, true), tl::unexpected(WindowFault::refused));
    }
    EXPECT_EQ(channel->window(id)->frame, before);
    const auto messages = logMessages(log);
    EXPECT_EQ(std::ranges::count_if(messages, [](const auto& m) { return m.find("tiles itself") != m.npos; }),
              1);
    EXPECT_EQ(std::ranges::count_if(messages, [](const auto& m) { return m.find("no minimised") != m.npos; }),
              1);
    // An id sway does not know answers gone rather than refused.
    EXPECT_EQ(channel->setFrame(987654, {10, 40, 300, 200}), tl::unexpected(WindowFault::gone));
}

TEST_F(SwayWindowsTest, TheFocusListenerFollowsActivation) {
    const CompositorWindowId one = find("Tiled window").id;
    const CompositorWindowId other = find("Floating window").id;
    // The listener may be called off the test's thread, so what it is told is kept under a lock.
    std::mutex lock;
    std::vector<std::optional<CompositorWindowId>> told;
    channel->setFocusListener([&](const std::optional<CompositorWindow>& active) {
        std::lock_guard hold(lock);
        told.push_back(active ? std::optional(active->id) : std::nullopt);
    });
    // Answers nothing both before any call and after a call that named no window.
    const auto lastTold = [&] {
        std::lock_guard hold(lock);
        return told.empty() ? std::optional<CompositorWindowId>() : told.back();
    };
    for (const CompositorWindowId id : {one, other, one}) {
        ASSERT_TRUE(channel->activate(id));
        EXPECT_TRUE(eventually([&] { return lastTold() == id; })) << id;
        EXPECT_EQ(channel->activeWindow()->id, id);
    }
    // An empty workspace leaves no window in front, and no application.
    ASSERT_TRUE(sway->command("workspace 9"));
    // Switching to workspace 9, which holds no window, tells the listener no window.
    EXPECT_TRUE(eventually([&] { return lastTold() == std::nullopt; }));
    EXPECT_EQ(channel->activeWindow(), std::nullopt);
    ASSERT_TRUE(channel->activate(other));
    EXPECT_TRUE(eventually([&] { return lastTold() == other; }));
    // Cleared before the captured locals go out of scope.
    channel->setFocusListener({});
}

TEST_F(SwayWindowsTest, AWindowInTheScratchpadRefusesAMoveSaidSoOnceInItsOwnWords) {
    // Its own client with the floating window's application id, closed when the test ends.
    WaylandInputLogWindow hidden(sway->clientEnvironment(), "fw-floating", "Scratchpad window");
    const CompositorWindowId id = find("Scratchpad window").id;
    ASSERT_TRUE(sway->command(fmt::format("[con_id={}] move scratchpad", id)));
    // sway's scratchpad is reported back as minimized.
    ASSERT_TRUE(eventually([&] { return channel->window(id)->minimized; }));
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(channel->setFrame(id, {10, 40, 300, 200}), tl::unexpected(WindowFault::refused));
    }
    const auto messages = logMessages(log);
    // The refusal names the scratchpad once and uses none of the tiled window's wording.
    EXPECT_EQ(std::ranges::count_if(messages, [](const auto& m) { return m.find("scratchpad") != m.npos; }),
              1);
    EXPECT_EQ(std::ranges::count_if(messages, [](const auto& m) { return m.find("tiles itself") != m.npos; }),
              0);
}

TEST_F(SwayWindowsTest, WithoutSwayEveryCallAnswersAsUnavailableAndSaysSoOnce) {
    // A socket path with nothing behind it.
    SwayWindows gone(log, {.socket = "/nonexistent/sway-ipc.sock"});
    EXPECT_TRUE(gone.windows().empty());
    // Here a lookup answers refused, where an unknown id on a live sway answers gone.
    EXPECT_EQ(gone.window(1), tl::unexpected(WindowFault::refused));
    EXPECT_TRUE(gone.screens().empty());
    EXPECT_FALSE(gone.warpCursor({1, 1}));
    EXPECT_THAT(logMessages(log), Contains(HasSubstr("sway does not answer")));
    // Four calls that each need sway produce a single "does not answer" message between them.
    EXPECT_EQ(std::ranges::count_if(logMessages(log),
                                    [](const auto& m) { return m.find("does not answer") != m.npos; }),
              1);
    EXPECT_THAT(gone.failure(), HasSubstr("cannot connect to /nonexistent/sway-ipc.sock"));
    // The fixture's own channel is unaffected by the failed one.
    EXPECT_EQ(channel->failure(), "");
}

// The settings window asks the platform whether sway answers: a session whose socket names no sway says why.
TEST_F(SwayWindowsTest, ThePlatformSaysWhenItsSwayDoesNotAnswer) {
    // A socket in the empty temporary folder, so no sway answers there.
    const auto platform = swayPlatform(folder / "sway-ipc.sock");
    EXPECT_EQ(platform->windowChannel(), "sway's IPC");
    EXPECT_THAT(platform->channelFailure(),
                HasSubstr("does not answer (cannot connect to " + folder.path().string()));
    EXPECT_THAT(platform->channelFix(), HasSubstr("Start Fernwright again from within the sway session"));
}

// The program's own platform on sway: its windows, applications and displays go through sway's IPC, at the
// socket the session names, and its start says so.
TEST_F(SwayWindowsTest, ASwaySessionsPlatformServesThroughItsIpc) {
    // Waits until the floating window is listed, then drops the channel so the platform's
    // connection is the only one this test holds.
    find("Floating window");
    channel.reset();
    const auto platform = swayPlatform(sway->socket());
    EXPECT_THAT(
        logMessages(log),
        Contains(HasSubstr("Session: Wayland on sway; keys and buttons are read from the input devices. "
                           "Windows, running applications, displays and the pointer go through sway")));
    EXPECT_EQ(platform->windowChannel(), "sway's IPC");
    EXPECT_EQ(platform->channelFailure(), "");
    EXPECT_EQ(platform->displays().screens().size(), 2u);
    // Exactly one running application carries the floating window's process id.
    EXPECT_EQ(std::ranges::count(platform->workspace().runningApplications(), floating->pid(),
                                 &RunningApplication::pid),
              1);
    // The application's focused window is read as an AXElement; setting its position through
    // accessibility then reading it back gives the same point.
    const AXElement application = platform->accessibility().applicationElement(floating->pid());
    const auto focused = platform->accessibility().attribute(application, ax::focusedWindow);
    ASSERT_TRUE(focused && std::holds_alternative<AXElement>(*focused));
    const AXElement window = std::get<AXElement>(*focused);
    EXPECT_EQ(platform->accessibility().setAttribute(window, ax::position, Point{100, 120}),
              AXError::success);
    EXPECT_EQ(platform->accessibility().attribute(window, ax::position),
              AXResult<AXValue>(AXValue{Point{100, 120}}));
}

} // namespace
} // namespace fw
