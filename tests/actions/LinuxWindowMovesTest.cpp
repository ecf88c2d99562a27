// The window actions on a real X server under a window manager: the Linux displays and windows behind the
// platform seam.

#include "actions/LinuxActionsHarness.h"
#include "platform/linux/x11/X11Windows.h"
#include "support/DockWindow.h"
#include "support/Eventually.h"
#include "support/PrivateXServer.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Two monitors of different sizes side by side: the primary (X 0,0, 1920×1080) and a smaller one to its
// right (X 1920,0, 1366×768) with a 26-pixel panel along its bottom, which is not the screen's bottom.
class LinuxWindowMovesTest : public XServerSuite<LinuxWindowMovesTest> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1920, 1080, true}, {1920, 0, 1366, 768}},
                .windowManager = WindowManager::openbox};
    }

protected:
    void SetUpWithServer() override {
        ASSERT_NE(
            mapDock(*connection, {1920, 742, 1366, 26}, {0, 0, 0, 1080 - 742, 0, 0, 0, 0, 0, 0, 1920, 3285}),
            XCB_NONE);
        harness.emplace(server->display());
        ASSERT_TRUE(eventually([&] { return usableBottomOfTheSmallerMonitor() == 742; }))
            << "the displays never saw the panel";
    }

    double usableBottomOfTheSmallerMonitor() {
        for (const ScreenInfo& screen : harness->platform.displays().screens()) {
            if (screen.frame.width() == 1366) {
                // Screen coordinates grow upward from the primary's bottom edge.
                return 1080 - screen.usableFrame.minY();
            }
        }
        return 0;
    }

    // The window as the server has it, read on a connection of the test's own.
    bool showsAt(xcb_window_t window, bool fullScreen, const Rect& frame) {
        X11Windows onServer(*connection);
        return onServer.fullScreen(window) == fullScreen && onServer.frame(window) == frame;
    }

    std::optional<LinuxActionsHarness> harness;
};

// Moved to the other monitor, a full-screen window fills that monitor, panel and all, still full screen;
// an action that gives it a frame of its own monitor (a maximise to the area the panel leaves) takes it
// out of full screen.
TEST_F(LinuxWindowMovesTest, AFullScreenWindowStaysFullScreenOnTheMonitorItIsMovedTo) {
    TestWindow window(server->display(), {});
    ASSERT_EQ(window.failure(), "");
    ASSERT_TRUE(eventually([&] { return harness->platform.workspace().frontmostApplication().has_value(); }));
    harness->run({ToggleFullscreenAction{}});
    ASSERT_TRUE(eventually([&] { return showsAt(window.id(), true, {0, 0, 1920, 1080}); }));

    struct Step {
        const char* what;
        ActionSpec action;
        bool fullScreen;
        Rect frame;
    };
    const Step steps[] = {
        {"to the smaller monitor", {MoveToDisplayAction{}}, true, {1920, 0, 1366, 768}},
        {"back to the primary", {MoveToDisplayAction{.previous = true}}, true, {0, 0, 1920, 1080}},
        {"to the smaller monitor again", {MoveToDisplayAction{}}, true, {1920, 0, 1366, 768}},
        {"maximised where it is", {MaximizeWindowAction{}}, false, {1920, 0, 1366, 742}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        harness->run(step.action);
        EXPECT_TRUE(eventually([&] { return showsAt(window.id(), step.fullScreen, step.frame); }));
    }
}

} // namespace
} // namespace fw
