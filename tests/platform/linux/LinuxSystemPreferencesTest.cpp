/*
 * Checks LinuxSystemPreferences when its settings source is absent, given as tl::unexpected with a
 * reason, and how the swipes a session's desktop takes, from DesktopSwipes::of, feed the conflict
 * check of SystemGestures. Each EventLog here gets a clock lambda that always answers the epoch,
 * so log entries do not depend on the time the test runs.
 */
#include "platform/linux/LinuxSystemPreferences.h"

#include "base/EnumStrings.h"
#include "base/ManualClock.h"
#include "engine/SystemGestures.h"

#include <chrono>
#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(LinuxSystemPreferencesTest, EveryPreferenceIsAbsentAndTheFirstReadSaysWhy) {
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }};
    LinuxSystemPreferences preferences{log, tl::unexpected(std::string("no DISPLAY is set"))};

    // Each of these lookups answers nullopt because the source failed, whatever the domain or key.
    EXPECT_EQ(preferences.appValue("com.apple.AppleMultitouchTrackpad", "Clicking"), std::nullopt);
    EXPECT_EQ(preferences.userDefault("AppleEnableSwipeNavigateWithScrolls"), std::nullopt);
    EXPECT_EQ(preferences.appValue("com.apple.AppleMultitouchMouse", "MouseTwoFingerHorizSwipeGesture"),
              std::nullopt);

    // Three reads leave exactly one entry: only the first read reports the reason.
    ASSERT_EQ(log.snapshot().size(), 1u);
    EXPECT_NE(log.snapshot().front().find("System gestures: "), std::string::npos);
}

// The "also a system gesture" warning must name a swipe the session's desktop really takes, and none where
// the desktop takes none (an X11 window manager) or is not known.
TEST(LinuxSystemPreferencesTest, TheSwipeWarningsFollowWhatTheSessionsDesktopTakes) {
    using Compositor = LinuxSession::Compositor;
    const LinuxSession::Kind x11 = LinuxSession::Kind::x11;
    const LinuxSession::Kind wayland = LinuxSession::Kind::wayland;
    struct Case {
        const char* name;
        LinuxSession session;
        bool three, four; // whether swipes of that many fingers are warned about
    };
    // Only GNOME on Wayland is warned for three fingers and only Plasma on Wayland for four.
    // Plasma on X11 is warned for neither, even though its compositor is kwin.
    const Case cases[] = {
        {"openbox", {x11, Compositor::other, {}}, false, false},
        {"Plasma on X11", {x11, Compositor::kwin, {}}, false, false},
        {"GNOME on Wayland", {wayland, Compositor::gnomeShell, {}}, true, false},
        {"Plasma on Wayland", {wayland, Compositor::kwin, {}}, false, true},
        {"sway", {wayland, Compositor::sway, {}}, false, false},
        {"another compositor", {wayland, Compositor::other, {}}, false, false},
    };
    // One log and one clock serve every case. The log is not checked here.
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }};
    const ManualClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source fails in every case, so the session passed to DesktopSwipes::of is the only
        // thing that changes between cases.
        const LinuxSystemPreferences preferences{log, tl::unexpected(std::string("no DISPLAY is set")),
                                                 DesktopSwipes::of(c.session)};
        SystemGestures gestures{preferences, clock};
        // All four directions must give the same answer for a given finger count.
        for (const Gesture direction : {Gesture::up, Gesture::down, Gesture::left, Gesture::right}) {
            const auto warned = [&](std::int64_t fingers) {
                GestureTrigger swipe;
                swipe.fingers = fingers;
                swipe.direction = direction;
                // Only whether conflict answers a value counts here; what it says is not checked.
                return gestures.conflict({swipe}).has_value();
            };
            EXPECT_EQ(warned(3), c.three) << toString(direction);
            EXPECT_EQ(warned(4), c.four) << toString(direction);
        }
        // Even when the desktop takes swipes, this mouse key stays absent.
        EXPECT_EQ(
            preferences.appValue("com.apple.AppleMultitouchMouse", "TrackpadThreeFingerVertSwipeGesture"),
            std::nullopt)
            << "only the trackpad keeps swipe settings";
    }
}

} // namespace
} // namespace fw
