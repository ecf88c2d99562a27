#include "platform/linux/wayland/kwin/KWinWindows.h"

#include "base/ManualExecutor.h"
#include "platform/AXNames.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/wayland/CompositorWindowRaise.h"
#include "support/Eventually.h"
#include "support/HeadlessKWin.h"
#include "support/LogMessages.h"
#include "support/PatientKWin.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TemporaryFolder.h"
#include "support/TestWindow.h"
#include "support/WaylandInputLogWindow.h"
#include "support/WindowTitled.h"

#include <csignal>
#include <fmt/format.h>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fw {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

const Rect screen{0, 0, 1280, 800};
const std::string applicationId = "org.fernwright.TestWindow";

// KWin 5.27's scripting, live: a headless KWin with a GTK window on Wayland and one on Xwayland.
class KWinWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!HeadlessKWin::missingTools().empty() || !WaylandInputLogWindow::missingTools().empty()) {
            return;
        }
        kwin = HeadlessKWin::startIfInstalled();
        if (!kwin->failure().empty()) {
            return;
        }
        waylandWindow.emplace(kwin->clientEnvironment(), applicationId, "Wayland window");
        x11Window.emplace(kwin->clientEnvironment(HeadlessKWin::Client::x11), applicationId, "X11 window");
    }
    static void TearDownTestSuite() {
        x11Window.reset();
        waylandWindow.reset();
        kwin.reset();
    }

    void SetUp() override {
        if (!HeadlessKWin::missingTools().empty()) {
            GTEST_SKIP() << HeadlessKWin::missingTools();
        }
        if (!WaylandInputLogWindow::missingTools().empty()) {
            GTEST_SKIP() << WaylandInputLogWindow::missingTools();
        }
        ASSERT_EQ(kwin->failure(), "");
        auto started = BusService::start(log, kwin->sessionBus());
        ASSERT_TRUE(started) << started.error();
        bus = std::move(*started);
        channel.emplace(log, *bus, patientKWin);
    }

    void TearDown() override {
        channel.reset();
        bus.reset();
    }

    // The window of that title, once KWin manages it.
    CompositorWindow find(const std::string& title) {
        const auto found = windowTitled(*channel, title);
        EXPECT_TRUE(found) << title;
        return found.value_or(CompositorWindow{});
    }

    // Runs the JavaScript in KWin, as the person's desktop would, in place of the one run before (KWin reads
    // a script's file after it answers); whether KWin took it.
    bool kwinRuns(const std::string& javascript) {
        const auto script = scripts.put("test.js", javascript);
        const auto scripting = [&](const char* member, const DbusMessageStep& arguments) {
            return bus->call({"org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", member}, arguments)
                .has_value();
        };
        const auto named = [](sd_bus_message* m) { return sd_bus_message_append(m, "s", "fw-test-script"); };
        scripting("unloadScript", named);
        return scripting("loadScript",
                         [&](sd_bus_message* m) {
                             return sd_bus_message_append(m, "ss", script.c_str(), "fw-test-script");
                         }) &&
               scripting("start", {});
    }

    TemporaryFolder scripts;
    static inline std::unique_ptr<HeadlessKWin> kwin;
    static inline std::optional<WaylandInputLogWindow> waylandWindow, x11Window;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    std::unique_ptr<BusService> bus;
    std::optional<KWinWindows> channel;
};

TEST_F(KWinWindowsTest, ListsBothWindowsWithTheirProcessAndApplicationId) {
    EXPECT_EQ(channel->api(), KWinApi::plasma5);
    const CompositorWindow wayland = find("Wayland window");
    const CompositorWindow x11 = find("X11 window");
    EXPECT_EQ(wayland.pid, waylandWindow->pid());
    EXPECT_EQ(x11.pid, x11Window->pid());
    EXPECT_NE(wayland.id, x11.id);
    // KWin's resource class: a Wayland window's application id as it is, an X11 window's WM_CLASS class in
    // lower case (GTK names the class after the program: "Wayland-input-log.py").
    EXPECT_EQ(wayland.applicationId, applicationId);
    EXPECT_EQ(x11.applicationId, "wayland-input-log.py");
    EXPECT_EQ(channel->window(wayland.id), wayland);
}

TEST_F(KWinWindowsTest, EveryWindowOperationOnBothWindowsIsReadBack) {
    struct Case {
        const char* title;
        Rect frame;
    };
    const Case cases[] = {{"Wayland window", {40, 50, 500, 350}}, {"X11 window", {600, 300, 420, 330}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const CompositorWindowId id = find(c.title).id;
        ASSERT_TRUE(channel->setFrame(id, c.frame));
        EXPECT_EQ(channel->window(id)->frame, c.frame);

        ASSERT_TRUE(channel->setFullScreen(id, true));
        EXPECT_TRUE(channel->window(id)->fullScreen);
        EXPECT_EQ(channel->window(id)->frame, screen);
        ASSERT_TRUE(channel->setFullScreen(id, false));
        EXPECT_FALSE(channel->window(id)->fullScreen);
        EXPECT_EQ(channel->window(id)->frame, c.frame);

        // Activated before it is minimised: a minimised window hands the focus on, and KWin makes an X11
        // window active only once Xwayland says it has the focus, which a busy machine can delay past the
        // next activation.
        ASSERT_TRUE(channel->activate(id));
        EXPECT_EQ(channel->activeWindow().value_or(CompositorWindow{}).id, id);

        ASSERT_TRUE(channel->setMinimized(id, true));
        EXPECT_TRUE(channel->window(id)->minimized);
        ASSERT_TRUE(channel->setMinimized(id, false));
        EXPECT_FALSE(channel->window(id)->minimized);
    }
}

// A window KWin maximised or made full screen itself (its title bar's button, a double click, the
// application's own full-screen switch) is neither once an action gives it a frame: else KWin keeps it so in
// a frame that is not, and that button or switch then takes it back to where it was before.
TEST_F(KWinWindowsTest, AWindowKWinMaximisedOrMadeFullScreenLeavesThatInTheFrameItIsGiven) {
    struct Case {
        const char* title;
        WaylandInputLogWindow& window;
        const char* kwinDoes; // to the window w, in KWin's scripting
        const char* state;    // as the window tells it
        Rect frame;
    };
    const Case cases[] = {
        {"Wayland window", *waylandWindow, "w.setMaximize(true, true)", "maximized", {60, 70, 480, 320}},
        {"X11 window", *x11Window, "w.setMaximize(true, true)", "maximized", {620, 280, 400, 300}},
        {"Wayland window", *waylandWindow, "w.fullScreen = true", "fullscreen", {80, 90, 460, 300}},
        {"X11 window", *x11Window, "w.fullScreen = true", "fullscreen", {600, 260, 420, 310}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.title, c.state));
        const CompositorWindowId id = find(c.title).id;
        c.window.forget();
        ASSERT_TRUE(kwinRuns(fmt::format(R"(workspace.clientList().forEach(function (w) {{
    if (w.caption === "{}") {{ {}; }}
}});)",
                                         c.title, c.kwinDoes)));
        ASSERT_TRUE(c.window.waitFor(c.state)) << "KWin never did it";
        // Settled: the window has drawn itself over the whole screen.
        ASSERT_TRUE(eventually([&] { return channel->window(id).map(&CompositorWindow::frame) == screen; }));

        ASSERT_TRUE(channel->setFrame(id, c.frame));
        EXPECT_EQ(channel->window(id)->frame, c.frame);
        EXPECT_TRUE(c.window.waitFor(std::string("un") + c.state)) << "KWin still has the window so";
    }
}

// KWin raises a window at its own program's request only with a token of the person's latest input, which
// a second start or a click in the tray does not carry: a process's window comes to the front through KWin
// from behind another one and from minimised, and the window has the keyboard focus. Only that process's
// window of that title.
TEST_F(KWinWindowsTest, AProcesssWindowComesToTheFrontFromBehindAndFromMinimised) {
    const CompositorWindowId wayland = find("Wayland window").id;
    const CompositorWindowId x11 = find("X11 window").id;
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "behind");
        ASSERT_TRUE(channel->activate(x11));
        ASSERT_TRUE(channel->setMinimized(wayland, minimised));
        EXPECT_FALSE(raiseWindow(*channel, waylandWindow->pid(), "X11 window"));
        EXPECT_FALSE(raiseWindow(*channel, x11Window->pid(), "Wayland window"));
        ASSERT_EQ(channel->activeWindow().value_or(CompositorWindow{}).id, x11);
        waylandWindow->forget();

        ASSERT_TRUE(raiseWindow(*channel, waylandWindow->pid(), "Wayland window"));
        EXPECT_EQ(channel->activeWindow().value_or(CompositorWindow{}).id, wayland);
        EXPECT_FALSE(channel->window(wayland)->minimized);
        EXPECT_TRUE(waylandWindow->waitFor("focused"));
    }
}

// A frame between pixels (a window centred where the spare room is odd) lands on whole pixels, as on X11;
// KWin would keep a Wayland window half a pixel off.
TEST_F(KWinWindowsTest, AFrameBetweenPixelsLandsOnWholePixels) {
    for (const char* title : {"Wayland window", "X11 window"}) {
        SCOPED_TRACE(title);
        const CompositorWindowId id = find(title).id;
        ASSERT_TRUE(channel->setFrame(id, {426.5, 266.5, 426.67, 266.4}));
        EXPECT_EQ(channel->window(id)->frame, Rect(427, 267, 427, 266));
    }
}

// A Wayland window takes a new size only once its client has drawn it: from a client that does not answer
// (hung), the size it never took is refused, as the window did not change.
TEST_F(KWinWindowsTest, ASizeAWindowNeverTakesIsRefused) {
    // The program's own time for a write to be carried out.
    channel.emplace(log, *bus, KWinWindows::Options{.answerTimeout = patientKWin.answerTimeout});
    WaylandInputLogWindow hung(kwin->clientEnvironment(), applicationId, "Hung window");
    const CompositorWindow before = find("Hung window");
    ASSERT_EQ(::kill(hung.pid(), SIGSTOP), 0);
    const Rect larger{before.frame.origin, {before.frame.width() + 60, before.frame.height() + 40}};
    const auto moved = channel->setFrame(before.id, larger);
    ::kill(hung.pid(), SIGCONT);
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error(), WindowFault::refused);
}

TEST_F(KWinWindowsTest, FocusChangesArePushedAsTheyHappen) {
    const CompositorWindowId wayland = find("Wayland window").id;
    const CompositorWindowId x11 = find("X11 window").id;
    ASSERT_TRUE(channel->activate(wayland));
    std::mutex lock;
    std::vector<std::optional<CompositorWindowId>> pushed;
    channel->setFocusListener([&](const std::optional<CompositorWindow>& active) {
        std::lock_guard hold(lock);
        pushed.push_back(active ? std::optional(active->id) : std::nullopt);
    });
    const auto lastPushed = [&] {
        std::lock_guard hold(lock);
        return pushed.empty() ? std::nullopt : pushed.back();
    };
    EXPECT_EQ(lastPushed(), wayland); // told at once when set
    ASSERT_TRUE(channel->activate(x11));
    EXPECT_TRUE(eventually([&] { return lastPushed() == x11; }));
    ASSERT_TRUE(channel->activate(wayland));
    EXPECT_TRUE(eventually([&] { return lastPushed() == wayland; }));
    channel->setFocusListener({});
}

TEST_F(KWinWindowsTest, TheCursorAndTheScreensAreKWins) {
    const auto cursor = channel->cursor();
    ASSERT_TRUE(cursor);
    EXPECT_TRUE(screen.contains(*cursor));
    EXPECT_EQ(channel->screens(), (std::vector<CompositorScreen>{{"Virtual-0", screen, screen, true}}));
    EXPECT_FALSE(channel->warpCursor({1, 1}));
    EXPECT_FALSE(channel->warpCursor({2, 2}));
    EXPECT_THAT(logMessages(log), Contains(HasSubstr("cannot move the pointer")).Times(1));
}

TEST_F(KWinWindowsTest, AWindowThatIsGoneAnswersSo) {
    std::optional<WaylandInputLogWindow> passing;
    passing.emplace(kwin->clientEnvironment(), applicationId, "Passing window");
    const CompositorWindowId id = find("Passing window").id;
    passing.reset();
    EXPECT_TRUE(eventually([&] {
        return channel->window(id) == WindowResult<CompositorWindow>(tl::unexpected(WindowFault::gone));
    }));
    EXPECT_EQ(channel->setFrame(id, {0, 0, 300, 300}).error(), WindowFault::gone);
    EXPECT_EQ(channel->activate(id).error(), WindowFault::gone);
    EXPECT_EQ(channel->window(CompositorWindowId{999999}),
              WindowResult<CompositorWindow>(tl::unexpected(WindowFault::gone)));
}

// KWin 5.27 numbers a new script by how many are loaded: with one unloaded below a script that stays (as a
// killed program leaves its script behind), the next script gets the number of the one that stays.
TEST_F(KWinWindowsTest, AnswersAlsoWhenKWinGivesItsScriptTheNumberOfAScriptLeftBehind) {
    TemporaryFolder folder;
    const auto script = folder / "left-behind.js";
    std::ofstream(script) << "// does nothing\n";
    const auto scripting = [&](const char* member, const std::string& name) {
        const DbusMethod method{"org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", member};
        return bus->call(method, [&](sd_bus_message* m) {
            return std::string(member) == "loadScript"
                       ? sd_bus_message_append(m, "ss", script.c_str(), name.c_str())
                       : sd_bus_message_append(m, "s", name.c_str());
        });
    };
    ASSERT_TRUE(scripting("loadScript", "fw-test-unloaded"));
    ASSERT_TRUE(scripting("loadScript", "fw-test-left-behind"));
    ASSERT_TRUE(scripting("unloadScript", "fw-test-unloaded"));
    {
        // A program of its own, as the next one started would be.
        auto lateBus = BusService::start(log, kwin->sessionBus());
        ASSERT_TRUE(lateBus) << lateBus.error();
        KWinWindows late(log, **lateBus, patientKWin);
        EXPECT_EQ(late.screens(), (std::vector<CompositorScreen>{{"Virtual-0", screen, screen, true}}));
    }
    EXPECT_TRUE(scripting("unloadScript", "fw-test-left-behind"));
    EXPECT_THAT(logMessages(log), Not(Contains(HasSubstr("no answer"))));
}

// A killed start leaves its script in KWin, telling a program that is gone of every change; the next start
// takes its place. Another channel (a second program on the bus) loads its own beside it.
TEST_F(KWinWindowsTest, TheScriptAKilledStartLeftLoadedIsReplacedByTheNextStart) {
    channel.reset();
    std::atomic<int> told = 0, marks = 0;
    auto witness = BusService::start(log, kwin->sessionBus(), "org.fernwright.Witness");
    ASSERT_TRUE(witness);
    const auto count = [](std::atomic<int>& calls) {
        return [&calls](sd_bus_message*, sd_bus_message*) {
            ++calls;
            return tl::expected<void, std::string>{};
        };
    };
    const auto served = (*witness)->serve("/w", "org.fernwright.Witness", "Told", count(told));
    const auto marked = (*witness)->serve("/w", "org.fernwright.Witness", "Mark", count(marks));
    TemporaryFolder folder;
    const auto load = [&](const std::filesystem::path& script, const char* name) {
        return bus
            ->call({"org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript"},
                   [&](sd_bus_message* m) { return sd_bus_message_append(m, "ss", script.c_str(), name); })
            .and_then([&] {
                return bus->call({"org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "start"});
            });
    };
    const auto leftover = folder.put("leftover.js", R"(workspace.clientActivated.connect(function () {
    callDBus("org.fernwright.Witness", "/w", "org.fernwright.Witness", "Told");
});)");
    // KWin calls the witness in the order it makes the calls, and the witness takes them in that order: once
    // a script run now has called, every report KWin made before has been counted.
    const auto mark = folder.put(
        "mark.js", R"(callDBus("org.fernwright.Witness", "/w", "org.fernwright.Witness", "Mark");)");
    const auto reportsCounted = [&] {
        const int before = marks;
        const bool counted = load(mark, "fw-test-mark") && eventually([&] { return marks > before; });
        EXPECT_TRUE(
            bus->call({"org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript"},
                      [](sd_bus_message* m) { return sd_bus_message_append(m, "s", "fw-test-mark"); }));
        return counted;
    };
    ASSERT_TRUE(load(leftover, "fernwright-windows"));

    auto secondBus = BusService::start(log, kwin->sessionBus());
    ASSERT_TRUE(secondBus);
    std::optional<KWinWindows> second;
    second.emplace(log, **secondBus, patientKWin);
    const auto wayland = windowTitled(*second, "Wayland window"), x11 = windowTitled(*second, "X11 window");
    ASSERT_TRUE(wayland && x11);
    ASSERT_TRUE(second->activate(x11->id));
    ASSERT_TRUE(second->activate(wayland->id));
    EXPECT_TRUE(eventually([&] { return told > 0; }));

    channel.emplace(log, *bus, patientKWin);
    second.reset();
    // The left-behind script's reports of the activations above may still be on their way to the witness.
    ASSERT_TRUE(reportsCounted());
    told = 0;
    ASSERT_TRUE(channel->activate(find("X11 window").id));
    ASSERT_TRUE(channel->activate(find("Wayland window").id));
    ASSERT_TRUE(reportsCounted());
    EXPECT_EQ(told, 0);
}

// The program's own platform on Plasma's Wayland: its services go through KWin, and its start says so.
TEST_F(KWinWindowsTest, APlasmaWaylandSessionsPlatformServesThroughKWin) {
    channel.reset();
    bus.reset();
    TemporaryFolder folder;
    ManualExecutor mainQueue;
    LinuxPlatform platform(
        log, mainQueue, folder / "defaults.json", tl::unexpected(std::string("the session is Wayland")),
        LinuxSession{
            LinuxSession::Kind::wayland, LinuxSession::Compositor::kwin, {DesktopFamily::kde, "KDE"}});
    // Said once KWin has answered whether it offers its fake input, which the test's executable lacks.
    const auto said =
        Contains(HasSubstr("Session: Wayland on KWin; keys and buttons are read from the input "
                           "devices. Windows, running applications, displays and the pointer go "
                           "through KWin, which cannot move the pointer on its own. KWin does not let "
                           "Fernwright post keys and clicks through its fake input (it does for an installed "
                           "Fernwright, or a build started with scripts/run.sh) and /dev/uinput is not "
                           "writable, so posted keys and clicks answer as unavailable"));
    EXPECT_TRUE(eventually([&] { return ::testing::Value(logMessages(log), said); }, startupPatience))
        << ::testing::PrintToString(logMessages(log));
    EXPECT_EQ(platform.windowChannel(), "KWin's scripting") << "as the settings window names it";
    // The settings window's way past the refusal.
    EXPECT_EQ(platform.postingService(), "");
    EXPECT_THAT(platform.postingServiceFix(), ::testing::StartsWith("Let KWin post for Fernwright"));
    const RunningApplication waylandApplication{waylandWindow->pid(), applicationId, applicationId};
    EXPECT_TRUE(eventually(
        [&] {
            return std::ranges::count(platform.workspace().runningApplications(), waylandApplication) == 1 &&
                   std::ranges::count(platform.workspace().runningApplications(), x11Window->pid(),
                                      &RunningApplication::pid) == 1;
        },
        startupPatience));
    EXPECT_EQ(platform.displays().screens().size(), 1u);
    const AXElement application = platform.accessibility().applicationElement(x11Window->pid());
    const auto focused = platform.accessibility().attribute(application, ax::focusedWindow);
    ASSERT_TRUE(focused && std::holds_alternative<AXElement>(*focused));
    EXPECT_EQ(
        platform.accessibility().setAttribute(std::get<AXElement>(*focused), ax::position, Point{100, 120}),
        AXError::success);
    EXPECT_EQ(platform.accessibility().attribute(std::get<AXElement>(*focused), ax::position),
              AXResult<AXValue>(AXValue{Point{100, 120}}));
    EXPECT_TRUE(eventually([&] { return platform.workspace().frontmostApplication().has_value(); }));
}

// xmessage, xev, Tk and older Java programs set no _NET_WM_PID, and KWin tells no process for their windows:
// Xwayland knows it from the client's connection (here the test's own), so its application is listed with
// it, is the frontmost one while its window is active, and can be hidden. KWin's own Xwayland is asked,
// found through KWin's process: the program's $DISPLAY may name another X server or none.
TEST_F(KWinWindowsTest, AnXwaylandWindowWhoseProcessKWinDoesNotTellHasItsClientsProcess) {
    TestWindow xmessage(kwin->x11Display(),
                        {.applicationClass = "Xmessage", .pid = 0, .title = "No process"});
    const ScopedEnvironmentVariable noDisplay("DISPLAY", nullptr);
    ASSERT_EQ(xmessage.failure(), "");
    ASSERT_TRUE(eventually([&] { return windowTitled(*channel, "No process").has_value(); }));
    const CompositorWindow window = find("No process");
    EXPECT_EQ(window.pid, ::getpid());

    LinuxProcessLauncher launcher;
    LinuxWorkspace workspace(launcher, log, tl::unexpected(std::string("the session is Wayland")), &*channel);
    const RunningApplication xmessageApp{window.pid, "xmessage", "xmessage"};
    EXPECT_THAT(workspace.runningApplications(), Contains(xmessageApp));
    // KWin lists an Xwayland window before Xwayland has shown it, and until then takes no focus for it: on
    // a loaded machine that can last longer than one activation waits, and a run of every test at once has
    // kept it from showing for over ten seconds.
    ASSERT_TRUE(
        eventually([&] { return channel->activate(window.id).has_value(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(eventually([&] { return workspace.frontmostApplication() == xmessageApp; }));
    EXPECT_TRUE(workspace.hide(window.pid));
    EXPECT_TRUE(channel->window(window.id)->minimized);
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
}

// Plasma 5 names its screens only in its support information: two virtual outputs side by side.
TEST(KWinScreensTest, EachOfKWinsScreensIsNamedByItsConnector) {
    if (!HeadlessKWin::missingTools().empty()) {
        GTEST_SKIP() << HeadlessKWin::missingTools();
    }
    const auto kwin = HeadlessKWin::startIfInstalled({.outputs = 2, .xwayland = false});
    ASSERT_EQ(kwin->failure(), "");
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    auto bus = BusService::start(log, kwin->sessionBus());
    ASSERT_TRUE(bus) << bus.error();
    KWinWindows channel(log, **bus, patientKWin);
    const Rect right{1280, 0, 1280, 800};
    EXPECT_EQ(channel.screens(), (std::vector<CompositorScreen>{{"Virtual-0", screen, screen, true},
                                                                {"Virtual-1", right, right, false}}));
}

// With two screens, a window made full screen fills the screen that holds its middle, and leaving full
// screen gives it back the frame it had there, also when it reached into the first screen.
TEST(KWinScreensTest, AWindowLeavingFullScreenOnTheSecondScreenGetsItsFrameThereBack) {
    if (!HeadlessKWin::missingTools().empty()) {
        GTEST_SKIP() << HeadlessKWin::missingTools();
    }
    if (!WaylandInputLogWindow::missingTools().empty()) {
        GTEST_SKIP() << WaylandInputLogWindow::missingTools();
    }
    const auto kwin = HeadlessKWin::startIfInstalled({.outputs = 2});
    ASSERT_EQ(kwin->failure(), "");
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    auto bus = BusService::start(log, kwin->sessionBus());
    ASSERT_TRUE(bus) << bus.error();
    KWinWindows channel(log, **bus, patientKWin);
    const WaylandInputLogWindow wayland(kwin->clientEnvironment(), applicationId, "Wayland window");
    const WaylandInputLogWindow x11(kwin->clientEnvironment(HeadlessKWin::Client::x11), applicationId,
                                    "X11 window");
    const Rect right{1280, 0, 1280, 800};
    struct Case {
        const char* title;
        Rect frame;
    };
    const Case cases[] = {{"Wayland window", {1400, 60, 500, 350}},
                          {"Wayland window", {1100, 200, 600, 400}},
                          {"X11 window", {1900, 300, 420, 330}},
                          {"X11 window", {1050, 100, 600, 400}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " at " + std::to_string(c.frame.minX()));
        const auto found = windowTitled(channel, c.title);
        ASSERT_TRUE(found);
        ASSERT_TRUE(channel.setFrame(found->id, c.frame));
        ASSERT_TRUE(channel.activate(found->id));
        ASSERT_TRUE(channel.setFullScreen(found->id, true));
        EXPECT_EQ(channel.window(found->id)->frame, right);
        ASSERT_TRUE(channel.setFullScreen(found->id, false));
        EXPECT_FALSE(channel.window(found->id)->fullScreen);
        EXPECT_EQ(channel.window(found->id)->frame, c.frame);
    }
}

class KWinWindowsWithoutAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivateDbusSession::missingTools().empty()) {
            GTEST_SKIP() << PrivateDbusSession::missingTools();
        }
        ASSERT_EQ(session.failure(), "");
        auto started = BusService::start(log, session.address());
        ASSERT_TRUE(started) << started.error();
        bus = std::move(*started);
    }

    // Every call fails, within the time given, and the activity log says so once.
    void expectEveryCallFails(KWinWindows& channel) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(channel.windows().empty());
        EXPECT_EQ(channel.activeWindow(), std::nullopt);
        EXPECT_EQ(channel.cursor(), std::nullopt);
        EXPECT_TRUE(channel.screens().empty());
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_THAT(logMessages(log), Contains(HasSubstr("KWin: no answer from its scripting")).Times(1));
    }

    PrivateDbusSession session;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    std::unique_ptr<BusService> bus;
};

TEST_F(KWinWindowsWithoutAnswersTest, WithoutKWinOnTheBus) {
    KWinWindows channel(log, *bus);
    expectEveryCallFails(channel);
}

// A KWin that loads and runs the scripts, which never call back.
TEST_F(KWinWindowsWithoutAnswersTest, WhenKWinsScriptsDoNotCallBack) {
    auto kwin = BusService::start(log, session.address(), "org.kde.KWin");
    ASSERT_TRUE(kwin) << kwin.error();
    const auto reply = [](const char* types, auto... values) {
        return [=](sd_bus_message*, sd_bus_message* answer) {
            sd_bus_message_append(answer, types, values...);
            return tl::expected<void, std::string>{};
        };
    };
    std::vector<BusService::Subscription> served;
    served.push_back(
        (*kwin)->serve("/KWin", "org.kde.KWin", "supportInformation", reply("s", "KWin version: 5.27.5")));
    served.push_back((*kwin)->serve("/Scripting", "org.kde.kwin.Scripting", "loadScript", reply("i", 7)));
    served.push_back((*kwin)->serve("/Scripting", "org.kde.kwin.Scripting", "unloadScript", reply("b", 1)));
    served.push_back((*kwin)->serve("/Scripting", "org.kde.kwin.Scripting", "start", reply("")));

    KWinWindows channel(log, *bus, {.answerTimeout = std::chrono::milliseconds(100)});
    expectEveryCallFails(channel);
}

} // namespace
} // namespace fw
