#include "platform/linux/LinuxSystemPreferences.h"

#include <chrono>
#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(LinuxSystemPreferencesTest, EveryPreferenceIsAbsentAndTheFirstReadSaysWhy) {
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }};
    LinuxSystemPreferences preferences{log, tl::unexpected(std::string("no DISPLAY is set"))};

    EXPECT_EQ(preferences.appValue("com.apple.AppleMultitouchTrackpad", "Clicking"), std::nullopt);
    EXPECT_EQ(preferences.userDefault("AppleEnableSwipeNavigateWithScrolls"), std::nullopt);
    EXPECT_EQ(preferences.appValue("com.apple.AppleMultitouchMouse", "MouseTwoFingerHorizSwipeGesture"),
              std::nullopt);

    ASSERT_EQ(log.snapshot().size(), 1u);
    EXPECT_NE(log.snapshot().front().find("System gestures: "), std::string::npos);
}

} // namespace
} // namespace fw
