#include "platform/linux/wayland/MinimizedDesktop.h"

#include "support/FakeCompositorWindows.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class MinimizedDesktopTest : public ::testing::Test {
protected:
    MinimizedDesktopTest() {
        compositor.stack = {{.id = 1}, {.id = 2, .minimized = true}, {.id = 3}};
        compositor.active = 3;
    }

    std::vector<bool> minimized() {
        std::vector<bool> states;
        for (const auto& window : compositor.stack) {
            states.push_back(window.minimized);
        }
        return states;
    }

    FakeCompositorWindows compositor;
    MinimizedDesktop desktop{compositor};
};

TEST_F(MinimizedDesktopTest, TheSecondCallBringsBackWhatTheFirstMinimisedAndNothingElse) {
    ASSERT_TRUE(desktop.toggle());
    EXPECT_EQ(minimized(), (std::vector<bool>{true, true, true}));
    ASSERT_TRUE(desktop.toggle());
    EXPECT_EQ(minimized(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(compositor.active, 3u) << "the window in front is in front again";
}

TEST_F(MinimizedDesktopTest, AWindowClosedMeanwhileIsSkippedAndOnesBroughtBackByHandStartAfresh) {
    ASSERT_TRUE(desktop.toggle());
    compositor.stack.pop_back(); // window 3 closes
    ASSERT_TRUE(desktop.toggle());
    EXPECT_EQ(minimized(), (std::vector<bool>{false, true}));
    EXPECT_EQ(compositor.active, 1u);

    ASSERT_TRUE(desktop.toggle());
    compositor.stack[0].minimized = false; // the person shows it again
    ASSERT_TRUE(desktop.toggle());
    EXPECT_EQ(minimized(), (std::vector<bool>{true, true})) << "minimised again, not restored";
}

} // namespace
} // namespace fw
