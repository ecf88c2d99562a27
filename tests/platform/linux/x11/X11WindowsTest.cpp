#include "platform/linux/x11/X11Windows.h"

#include "support/PrivateXServer.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Without a window manager there is nobody to ask: frames are set directly, and what only a window
// manager does is refused.
class X11WindowsWithoutAWindowManagerTest : public XServerSuite<X11WindowsWithoutAWindowManagerTest> {
public:
    static XServerOptions serverOptions() { return {.screens = {{0, 0, 1920, 1080, true}}}; }
};

TEST_F(X11WindowsWithoutAWindowManagerTest, FramesAreSetDirectlyAndTheRestIsRefused) {
    TestWindow window(server->display(), {});
    ASSERT_EQ(window.failure(), "");
    X11Windows windows(*connection);
    EXPECT_EQ(windows.frame(window.id()), Rect(100, 100, 400, 300));

    ASSERT_TRUE(windows.resize(window.id(), {640, 480}));
    ASSERT_TRUE(windows.move(window.id(), {20, 30}));
    EXPECT_EQ(windows.frame(window.id()), Rect(20, 30, 640, 480));

    EXPECT_EQ(windows.activeWindow(), std::nullopt);
    EXPECT_TRUE(windows.clients().empty());
    EXPECT_EQ(windows.setFullScreen(window.id(), true), tl::unexpected(WindowFault::refused));
    EXPECT_EQ(windows.activate(window.id()), tl::unexpected(WindowFault::refused));
}

} // namespace
} // namespace fw
