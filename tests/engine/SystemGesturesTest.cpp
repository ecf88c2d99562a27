#include "engine/SystemGestures.h"

#include "base/ManualClock.h"
#include "platform/fake/FakeSystemPreferences.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fw {
namespace {

constexpr auto trackpadDomain = "com.apple.AppleMultitouchTrackpad";
constexpr auto bluetoothTrackpadDomain = "com.apple.driver.AppleBluetoothMultitouch.trackpad";
constexpr auto mouseDomain = "com.apple.AppleMultitouchMouse";

template <class Trigger> Trigger touchTrigger(DeviceKind device, std::int64_t fingers) {
    Trigger trigger;
    trigger.device = device;
    trigger.fingers = fingers;
    return trigger;
}

template <class Trigger> TriggerSpec touch(DeviceKind device, std::int64_t fingers) {
    return {touchTrigger<Trigger>(device, fingers)};
}

TriggerSpec swipe(DeviceKind device, std::int64_t fingers, Gesture direction) {
    auto trigger = touchTrigger<GestureTrigger>(device, fingers);
    trigger.direction = direction;
    return {trigger};
}

TriggerSpec click(DeviceKind device, std::int64_t fingers, std::optional<bool> force) {
    auto trigger = touchTrigger<ClickTrigger>(device, fingers);
    trigger.force = force;
    return {trigger};
}

class SystemGesturesTest : public ::testing::Test {
protected:
    std::string conflict(const TriggerSpec& trigger) { return gestures.conflict(trigger).value_or("(none)"); }

    FakeJournal journal;
    FakeSystemPreferences preferences{journal};
    ManualClock clock{1000};
    SystemGestures gestures{preferences, clock};
};

TEST_F(SystemGesturesTest, WithNothingStoredEveryPreferenceTakesItsDefault) {
    SystemGestures::Snapshot expected;
    expected.taken = 1000;
    EXPECT_EQ(gestures.snapshot(), expected);
    EXPECT_TRUE(expected.threeFingerVertSwipe && expected.fourFingerHorizSwipe && expected.fourFingerPinch &&
                expected.fiveFingerPinch && expected.twoFingerPinchZoom && expected.twoFingerRightClick &&
                expected.forceClickEnabled && expected.lookUpOnForceClick && expected.trackpadPageSwipe &&
                expected.mousePageSwipe);
    EXPECT_FALSE(expected.tapToClick || expected.threeFingerTap || expected.threeFingerDrag);
}

TEST_F(SystemGesturesTest, ThePreferenceComesFromTheFirstDomainHoldingANumber) {
    preferences.setAppValue(bluetoothTrackpadDomain, "Clicking", 1.0);
    EXPECT_EQ(gestures.pref("Clicking",
                            std::array<std::string_view, 2>{trackpadDomain, bluetoothTrackpadDomain}, 0),
              1);

    preferences.setAppValue(trackpadDomain, "TrackpadRightClick", std::string("0"));
    preferences.setAppValue(bluetoothTrackpadDomain, "TrackpadRightClick", 0.0);
    preferences.setAppValue(trackpadDomain, "TrackpadThreeFingerTapGesture", 2.0);
    preferences.setAppValue(bluetoothTrackpadDomain, "TrackpadThreeFingerTapGesture", 1.0);
    const auto snapshot = gestures.snapshot();
    EXPECT_TRUE(snapshot.tapToClick);
    EXPECT_FALSE(snapshot.twoFingerRightClick);
    EXPECT_TRUE(snapshot.threeFingerTap);
    EXPECT_FALSE(snapshot.lookUpOnForceClick); // 2 means the three-finger tap looks words up instead
}

TEST_F(SystemGesturesTest, GlobalSwitchesCountOnlyWhenStoredAsNumbers) {
    preferences.setUserDefault("AppleEnableSwipeNavigateWithScrolls", 0.0);
    preferences.setUserDefault("AppleEnableMouseSwipeNavigateWithScrolls", std::string("NO"));
    EXPECT_FALSE(gestures.globalBool("AppleEnableSwipeNavigateWithScrolls", true));
    EXPECT_TRUE(gestures.globalBool("AppleEnableMouseSwipeNavigateWithScrolls", true));
    EXPECT_FALSE(gestures.globalBool("Missing", false));
}

TEST_F(SystemGesturesTest, ASnapshotIsReusedForThirtySeconds) {
    gestures.snapshot();
    EXPECT_FALSE(journal.entries().empty());

    journal.clear();
    clock.advance(10);
    preferences.setAppValue(trackpadDomain, "Clicking", 1.0);
    EXPECT_FALSE(gestures.snapshot().tapToClick);
    EXPECT_TRUE(journal.entries().empty());

    clock.advance(21);
    EXPECT_TRUE(gestures.snapshot().tapToClick);
    EXPECT_FALSE(journal.entries().empty());
}

struct Pref {
    std::string domain; // empty: the user's defaults
    std::string key;
    double value;
};

struct Case {
    TriggerSpec trigger;
    std::vector<Pref> prefs;
    std::string warning; // the text begins with this; "(none)" for no warning
};

TEST_F(SystemGesturesTest, EachTriggerIsWarnedAboutByItsPreference) {
    using enum DeviceKind;
    const std::string pageSwipe = "macOS also uses two-finger left/right swipes";
    const std::string drag = "Three-finger drag is enabled";
    const std::string forceOff = "Force Click is turned OFF";
    const Case cases[] = {
        {swipe(trackpad, 2, Gesture::left), {}, pageSwipe},
        {swipe(trackpad, 2, Gesture::right), {{"", "AppleEnableSwipeNavigateWithScrolls", 0}}, "(none)"},
        {swipe(trackpad, 2, Gesture::up),
         {{"", "AppleEnableSwipeNavigateWithScrolls", 0}},
         "Two-finger up/down"},
        {swipe(trackpad, 3, Gesture::up),
         {},
         "macOS also opens Mission Control / App Exposé on 3-finger up/down"},
        {swipe(trackpad, 3, Gesture::down), {{trackpadDomain, "TrackpadThreeFingerDrag", 1}}, drag},
        {swipe(trackpad, 3, Gesture::left),
         {{trackpadDomain, "TrackpadThreeFingerDrag", 1},
          {trackpadDomain, "TrackpadThreeFingerHorizSwipeGesture", 0}},
         drag},
        {swipe(trackpad, 3, Gesture::left),
         {{trackpadDomain, "TrackpadThreeFingerHorizSwipeGesture", 0}},
         "(none)"},
        {swipe(trackpad, 3, Gesture::down),
         {{trackpadDomain, "TrackpadThreeFingerVertSwipeGesture", 0}},
         "(none)"},
        {swipe(trackpad, 4, Gesture::down), {}, "macOS also opens Mission Control / App Exposé on 4-finger"},
        {swipe(trackpad, 4, Gesture::down),
         {{trackpadDomain, "TrackpadFourFingerVertSwipeGesture", 0}},
         "(none)"},
        {swipe(trackpad, 4, Gesture::right),
         {},
         "macOS also moves between full-screen apps / Spaces on 4-finger"},
        {swipe(trackpad, 4, Gesture::left),
         {{trackpadDomain, "TrackpadFourFingerHorizSwipeGesture", 0}},
         "(none)"},
        {swipe(trackpad, 5, Gesture::left), {}, "(none)"},
        {swipe(magicMouse, 1, Gesture::left), {}, "macOS also uses one-finger left/right swipes"},
        {swipe(magicMouse, 1, Gesture::left),
         {{"", "AppleEnableMouseSwipeNavigateWithScrolls", 0}},
         "(none)"},
        {swipe(magicMouse, 1, Gesture::down), {}, "One-finger up/down movement also scrolls."},
        {swipe(magicMouse, 2, Gesture::right), {}, "macOS also moves between full-screen apps on two-finger"},
        {swipe(magicMouse, 2, Gesture::right),
         {{mouseDomain, "MouseTwoFingerHorizSwipeGesture", 0}},
         "(none)"},
        {swipe(magicMouse, 2, Gesture::up), {}, "(none)"},
        {touch<TapTrigger>(trackpad, 3), {}, "(none)"},
        {touch<TapTrigger>(trackpad, 3),
         {{trackpadDomain, "TrackpadThreeFingerTapGesture", 1}},
         "macOS also uses a three-finger tap"},
        {touch<TapTrigger>(trackpad, 2), {}, "(none)"},
        {touch<TapTrigger>(trackpad, 2),
         {{trackpadDomain, "Clicking", 1}},
         "You have the system Tap to click on, so a two-finger tap is the secondary click (right-click) and "
         "will "
         "conflict. You chan change this in System Settings → Trackpad → Point & Click."},
        {touch<TapTrigger>(trackpad, 2),
         {{trackpadDomain, "Clicking", 1}, {trackpadDomain, "TrackpadRightClick", 0}},
         "(none)"},
        {touch<TapTrigger>(magicMouse, 2), {}, "macOS opens Mission Control on a two-finger DOUBLE tap."},
        {touch<TapTrigger>(magicMouse, 2), {{mouseDomain, "MouseTwoFingerDoubleTapGesture", 0}}, "(none)"},
        {click(magicMouse, 3, true), {{trackpadDomain, "ForceSuppressed", 1}}, forceOff},
        {click(trackpad, 1, true), {{trackpadDomain, "ForceSuppressed", 1}}, forceOff},
        {click(trackpad, 1, true), {}, "macOS uses a one-finger force click for Look up"},
        {click(trackpad, 1, true), {{trackpadDomain, "TrackpadThreeFingerTapGesture", 2}}, "(none)"},
        {click(trackpad, 2, true), {}, "(none)"},
        {click(trackpad, 2, std::nullopt), {}, "A two-finger click is the secondary click (right-click) — "},
        {click(trackpad, 2, false), {{trackpadDomain, "TrackpadRightClick", 0}}, "(none)"},
        {click(magicMouse, 2, false), {}, "(none)"},
        {touch<PinchTrigger>(trackpad, 2), {}, "macOS also zooms on a two-finger pinch"},
        {touch<PinchTrigger>(trackpad, 2), {{trackpadDomain, "TrackpadPinchGesture", 0}}, "(none)"},
        {touch<PinchTrigger>(trackpad, 4), {}, "macOS also uses a four-finger pinch for Launchpad"},
        {touch<PinchTrigger>(trackpad, 5), {}, "macOS also uses a five-finger pinch for Launchpad"},
        {touch<PinchTrigger>(trackpad, 5), {{trackpadDomain, "TrackpadFiveFingerPinchGesture", 0}}, "(none)"},
        {touch<PinchTrigger>(magicMouse, 2), {}, "(none)"},
        {touch<PinchOutTrigger>(trackpad, 4), {}, "macOS also shows the Desktop on a four-finger spread"},
        {touch<PinchOutTrigger>(trackpad, 4),
         {{trackpadDomain, "TrackpadFourFingerPinchGesture", 0}},
         "(none)"},
        {touch<PinchOutTrigger>(trackpad, 5), {}, "macOS also shows the Desktop on a five-finger spread"},
        {touch<PinchOutTrigger>(trackpad, 2), {}, "(none)"},
        {touch<LongTouchTrigger>(trackpad, 3), {}, "(none)"},
        {{KeyPressTrigger{}}, {}, "(none)"},
        {{MouseButtonTrigger{}}, {}, "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger.identityKey() + " with " + std::to_string(c.prefs.size()) + " preferences");
        preferences.clear();
        for (const auto& pref : c.prefs) {
            if (pref.domain.empty()) {
                preferences.setUserDefault(pref.key, pref.value);
            } else {
                preferences.setAppValue(pref.domain, pref.key, pref.value);
            }
        }
        clock.advance(SystemGestures::maxAge);
        EXPECT_EQ(conflict(c.trigger).substr(0, c.warning.size()), c.warning);
    }
}

TEST_F(SystemGesturesTest, TextsNameTheFingerCount) {
    EXPECT_EQ(
        conflict(swipe(DeviceKind::trackpad, 3, Gesture::right)),
        "macOS also moves between full-screen apps / Spaces on 3-finger left/right swipes (System Settings → "
        "Trackpad → More Gestures).");
    EXPECT_EQ(conflict(swipe(DeviceKind::trackpad, 4, Gesture::up)),
              "macOS also opens Mission Control / App Exposé on 4-finger up/down swipes (System Settings → "
              "Trackpad → More Gestures).");
}

} // namespace
} // namespace fw
