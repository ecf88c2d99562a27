#include "engine/ActionBridge.h"
#include "engine/ActionsRig.h"
#include "engine/Engine.h"
#include "engine/KeyEvents.h"
#include "platform/fake/FakeSystemLog.h"
#include "support/KeyCodes.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"
#include "support/TemporaryFolder.h"
#include "support/TestWindow.h"
#include "support/X11Desktop.h"

#include <gtest/gtest.h>
#include <thread>

namespace fw {
namespace {

using namespace fw::testing;

// The engine as the program wires it, firing onto the windows of a private X server with openbox and two
// monitors, the primary one on the right.
class X11EngineEndToEndTest : public XServerSuite<X11EngineEndToEndTest> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1200, true}},
                .windowManager = WindowManager::openbox};
    }

protected:
    // Everything the engine needs, built once the server is up.
    struct Wiring : ManualTiming {
        explicit Wiring(const std::string& display)
            : desktop(log, display, mainQueue) {
            EventLog::rawTouches = false;
            Recognizer::setShared(&recognizer);
        }
        ~Wiring() { Recognizer::setShared(nullptr); }

        EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }};
        X11Desktop desktop;
        std::ostringstream console;
        std::atomic<bool> debug{false};
        DebugTrace trace{console, debug};
        NoPause pause;
        AppSwitcher appSwitcher{mainQueue, desktop.eventPoster(), log, pause};
        FakeHUDPresenter presenter{mainClock};
        FiredHUD hud{mainQueue, mainQueue, desktop.displays(), desktop.pointer(), presenter};
        Actions actions{desktop, log, trace, {mainQueue, appSwitcher, hud, pause}};
        TemporaryFolder folder;
        FakeSystemLog systemLog;
        ProfileStore store{folder / "config", systemLog, log};
        ConfigPaths paths{store, desktop.workspace()};
        ActionBridge bridge{actions, appSwitcher, hud, desktop.eventPoster()};
        Recognizer recognizer{clock, mainQueue, log, bridge, desktop.deviceRegistry()};
        std::ostringstream out;
        std::ostringstream err;
        Engine engine{{desktop, store, paths, recognizer, actions, appSwitcher, bridge, eventTapLoop,
                       repeatLoop, clock, log, trace, out, err}};
    };

    void SetUp() override {
        XServerSuite::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        wiring = std::make_unique<Wiring>(server->display());
    }

    // The key goes down and up through the input tap; what the tap answered, and the actions run.
    std::string press(std::int64_t key) {
        auto& taps = wiring->desktop.fake().inputTap();
        const auto dropped = taps.dropped().size();
        taps.send(down(key));
        taps.send(up(key));
        wiring->eventTapLoop.runPending();
        wiring->mainQueue.runPending();
        return taps.dropped().size() == dropped + 2 ? "dropped" : "passed";
    }

    // The window manager may finish after the action has returned: the frame it settles on, or the last
    // one seen when it does not reach the expected one in time.
    WindowResult<Rect> settledFrame(X11Windows& windows, xcb_window_t window, const Rect& expected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        auto frame = windows.frame(window);
        while (frame != expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            frame = windows.frame(window);
        }
        return frame;
    }

    QuietStdout quiet;
    std::unique_ptr<Wiring> wiring;
};

TEST_F(X11EngineEndToEndTest, ASnapLeftKeySnapsTheFocusedWindowIntoTheLeftHalfOfItsMonitor) {
    TestWindow editor(server->display(), {.applicationClass = "Editor", .pid = 6001});
    ASSERT_EQ(editor.failure(), "");
    X11Windows windows(*connection);
    ASSERT_TRUE(windows.activate(editor.id()));
    ASSERT_TRUE(windows.move(editor.id(), {300, 200}));

    wiring->folder.put("config/profiles/work/profile.json", R"({
        "grid": {"rowDividers": [], "columnDividers": [0.5]},
        "bindings": [{"trigger": {"type": "keyPress", "keyCode": 96},
                      "action": {"type": "moveToZone", "zone": 1}}]})");
    wiring->engine.loadProfile();
    wiring->engine.start();

    EXPECT_EQ(press(keyF5), "dropped");
    EXPECT_EQ(settledFrame(windows, editor.id(), {0, 0, 960, 1200}), Rect(0, 0, 960, 1200));

    // On the other monitor, the same key snaps into that monitor's left half.
    ASSERT_TRUE(windows.move(editor.id(), {-1000, 100}));
    EXPECT_EQ(press(keyF5), "dropped");
    EXPECT_EQ(settledFrame(windows, editor.id(), {-1280, 0, 640, 1024}), Rect(-1280, 0, 640, 1024));
}

// xmessage, xev and many older clients name no process (_NET_WM_PID): their windows are still the focused
// window of an application the key engine's application scope knows by class.
TEST_F(X11EngineEndToEndTest, AKeyMaximisesTheWindowOfAClientThatNamesNoProcess) {
    TestWindow xmessage(server->display(), {.applicationClass = "Xmessage", .pid = 0});
    ASSERT_EQ(xmessage.failure(), "");
    X11Windows windows(*connection);
    ASSERT_TRUE(windows.activate(xmessage.id()));
    ASSERT_TRUE(windows.move(xmessage.id(), {300, 200}));

    wiring->folder.put("config/profiles/work/profile.json", R"({
        "bindings": [{"trigger": {"type": "keyPress", "keyCode": 96, "app": "Xmessage"},
                      "action": {"type": "maximize"}}]})");
    wiring->engine.loadProfile();
    wiring->engine.start();

    EXPECT_EQ(press(keyF5), "dropped");
    EXPECT_EQ(settledFrame(windows, xmessage.id(), {0, 0, 1920, 1200}), Rect(0, 0, 1920, 1200));
}

} // namespace
} // namespace fw
