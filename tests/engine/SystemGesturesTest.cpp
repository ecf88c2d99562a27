/*
 * Tests how SystemGestures reads the system's trackpad and global preferences and turns them into
 * conflict warnings for touch triggers. FakeSystemPreferences is built on a FakeJournal, which
 * gains entries when a snapshot reads the preferences but not when a cached snapshot is reused, so
 * tests can tell a fresh read from a reuse. A ManualClock starting at 1000 dates each snapshot.
 * The small builders make TriggerSpecs, and the table test stores each row's numbers, ages the
 * clock so the cached snapshot is dropped, and compares only the start of the warning.
 */
#include "engine/SystemGestures.h"

#include "base/ManualClock.h"
#include "platform/fake/FakeSystemPreferences.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fw {
namespace {

// The pref calls here list the first domain before the second, and a number in the first domain
// wins over one in the second.
constexpr auto trackpadDomain = "com.apple.AppleMultitouchTrackpad";
constexpr auto bluetoothTrackpadDomain = "com.apple.driver.AppleBluetoothMultitouch.trackpad";

// Builds any trigger type with only its device and finger count set, leaving its other fields at
// their defaults; the Trigger type needs both members.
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

// force stays optional: the table expects the two-finger right-click warning for std::nullopt, but
// no warning for true.
TriggerSpec click(DeviceKind device, std::int64_t fingers, std::optional<bool> force) {
    auto trigger = touchTrigger<ClickTrigger>(device, fingers);
    trigger.force = force;
    return {trigger};
}

// Members are constructed in declaration order, so journal must precede preferences, and
// preferences and clock must precede gestures, because each is built from the earlier ones.
class SystemGesturesTest : public ::testing::Test {
protected:
    // An absent warning becomes the text "(none)", so every table row can compare its result as a
    // string.
    std::string conflict(const TriggerSpec& trigger) { return gestures.conflict(trigger).value_or("(none)"); }

    FakeJournal journal;
    FakeSystemPreferences preferences{journal};
    ManualClock clock{1000};
    SystemGestures gestures{preferences, clock};
};

// The snapshot must equal a default Snapshot apart from taken, which is the clock's 1000; the two
// later checks pin which of those defaults are on and which are off.
TEST_F(SystemGesturesTest, WithNothingStoredEveryPreferenceTakesItsDefault) {
    SystemGestures::Snapshot expected;
    expected.taken = 1000;
    EXPECT_EQ(gestures.snapshot(), expected);
    EXPECT_TRUE(expected.threeFingerVertSwipe && expected.fourFingerHorizSwipe &&
                expected.twoFingerPinchZoom && expected.twoFingerRightClick && expected.trackpadPageSwipe);
    EXPECT_FALSE(expected.tapToClick || expected.threeFingerDrag);
}

// pref tries the domains in order and returns the first number it finds, here 1 from the second
// domain, because the first holds nothing; the last argument, 0, is the fallback.
TEST_F(SystemGesturesTest, ThePreferenceComesFromTheFirstDomainHoldingANumber) {
    preferences.setAppValue(bluetoothTrackpadDomain, "Clicking", 1.0);
    EXPECT_EQ(gestures.pref("Clicking",
                            std::array<std::string_view, 2>{trackpadDomain, bluetoothTrackpadDomain}, 0),
              1);

    // The string in the first domain is passed over, so TrackpadRightClick comes from the second
    // domain's 0 and turns the default-on right click off.
    preferences.setAppValue(trackpadDomain, "TrackpadRightClick", std::string("0"));
    preferences.setAppValue(bluetoothTrackpadDomain, "TrackpadRightClick", 0.0);
    preferences.setAppValue(trackpadDomain, "TrackpadThreeFingerDrag", 0.0);
    preferences.setAppValue(bluetoothTrackpadDomain, "TrackpadThreeFingerDrag", 1.0);
    const auto snapshot = gestures.snapshot();
    EXPECT_TRUE(snapshot.tapToClick);
    EXPECT_FALSE(snapshot.twoFingerRightClick);
    EXPECT_FALSE(snapshot.threeFingerDrag) << "the first domain's number wins";
}

// A stored 0 gives false, while the string "NO" is ignored, so the default true comes back; a
// missing key returns the default it was given.
TEST_F(SystemGesturesTest, GlobalSwitchesCountOnlyWhenStoredAsNumbers) {
    preferences.setUserDefault("AppleEnableSwipeNavigateWithScrolls", 0.0);
    preferences.setUserDefault("AppleEnableMouseSwipeNavigateWithScrolls", std::string("NO"));
    EXPECT_FALSE(gestures.globalBool("AppleEnableSwipeNavigateWithScrolls", true));
    EXPECT_TRUE(gestures.globalBool("AppleEnableMouseSwipeNavigateWithScrolls", true));
    EXPECT_FALSE(gestures.globalBool("Missing", false));
}

// The first snapshot at 1000 reads the preferences. At 1010 the cached one comes back unchanged,
// even though Clicking was set to 1. At 1031 the preferences are read again and the change shows.
TEST_F(SystemGesturesTest, ASnapshotIsReusedForThirtySeconds) {
    gestures.snapshot();
    EXPECT_FALSE(journal.entries().empty());

    journal.clear();
    clock.advance(10);
    // Writing the value adds nothing to the journal either, so an empty journal below shows that
    // the snapshot call read nothing.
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
    // Every row stores its value as a number, so the table never takes the path that skips
    // strings.
    double value;
};

struct Case {
    TriggerSpec trigger;
    std::vector<Pref> prefs;
    std::string warning; // the text begins with this; "(none)" for no warning
};

TEST_F(SystemGesturesTest, EachTriggerIsWarnedAboutByItsPreference) {
    using enum DeviceKind;
    const std::string pageSwipe = "Two-finger left/right swipes also scroll sideways";
    const std::string drag = "Three-finger drag is enabled";
    const std::string overview = "Your desktop may also show its overview of windows on ";
    const std::string workspaces = "Your desktop may also switch workspaces on ";
    // Rows worth noting: with three-finger drag on, three-finger down and left swipes give the
    // drag warning, even when horizontal swipes are off. Five fingers and two-finger magicMouse
    // swipes give nothing. A two-finger tap warns only with Clicking at 1 and TrackpadRightClick
    // not 0. Only the two-finger pinch warns among the pinches.
    const Case cases[] = {
        {swipe(trackpad, 2, Gesture::left), {}, pageSwipe},
        {swipe(trackpad, 2, Gesture::right), {{"", "AppleEnableSwipeNavigateWithScrolls", 0}}, "(none)"},
        {swipe(trackpad, 2, Gesture::up),
         {{"", "AppleEnableSwipeNavigateWithScrolls", 0}},
         "Two-finger up/down"},
        {swipe(trackpad, 3, Gesture::up), {}, overview + "3-finger up/down"},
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
        {swipe(trackpad, 4, Gesture::down), {}, overview + "4-finger"},
        {swipe(trackpad, 4, Gesture::down),
         {{trackpadDomain, "TrackpadFourFingerVertSwipeGesture", 0}},
         "(none)"},
        {swipe(trackpad, 4, Gesture::right), {}, workspaces + "4-finger left/right"},
        {swipe(trackpad, 4, Gesture::left),
         {{trackpadDomain, "TrackpadFourFingerHorizSwipeGesture", 0}},
         "(none)"},
        {swipe(trackpad, 5, Gesture::left), {}, "(none)"},
        // A Magic Mouse's page and full-screen swipes have no counterpart on these desktops.
        {swipe(magicMouse, 1, Gesture::left), {}, "(none)"},
        {swipe(magicMouse, 1, Gesture::down), {}, "One-finger up/down movement also scrolls."},
        {swipe(magicMouse, 2, Gesture::right), {}, "(none)"},
        {swipe(magicMouse, 2, Gesture::up), {}, "(none)"},
        {touch<TapTrigger>(trackpad, 3), {{trackpadDomain, "TrackpadThreeFingerTapGesture", 1}}, "(none)"},
        {touch<TapTrigger>(trackpad, 2), {}, "(none)"},
        {touch<TapTrigger>(trackpad, 2),
         {{trackpadDomain, "Clicking", 1}},
         "You have the system Tap to click on, so a two-finger tap is the secondary click (right-click) and "
         "will conflict. You can change this in your desktop's touchpad settings."},
        {touch<TapTrigger>(trackpad, 2),
         {{trackpadDomain, "Clicking", 1}, {trackpadDomain, "TrackpadRightClick", 0}},
         "(none)"},
        {touch<TapTrigger>(magicMouse, 2), {}, "(none)"},
        // No desktop setting turns force clicks off or looks words up on them.
        {click(trackpad, 1, true), {{trackpadDomain, "ForceSuppressed", 1}}, "(none)"},
        {click(trackpad, 1, true), {}, "(none)"},
        {click(trackpad, 2, true), {}, "(none)"},
        {click(trackpad, 2, std::nullopt), {}, "A two-finger click is the secondary click (right-click) — "},
        {click(trackpad, 2, false), {{trackpadDomain, "TrackpadRightClick", 0}}, "(none)"},
        {click(magicMouse, 2, false), {}, "(none)"},
        {touch<PinchTrigger>(trackpad, 2), {}, "Many apps also zoom on a two-finger pinch."},
        {touch<PinchTrigger>(trackpad, 2), {{trackpadDomain, "TrackpadPinchGesture", 0}}, "(none)"},
        {touch<PinchTrigger>(trackpad, 4), {}, "(none)"},
        {touch<PinchTrigger>(magicMouse, 2), {}, "(none)"},
        {touch<PinchOutTrigger>(trackpad, 4), {}, "(none)"},
        {touch<LongTouchTrigger>(trackpad, 3), {}, "(none)"},
        {{KeyPressTrigger{}}, {}, "(none)"},
        {{MouseButtonTrigger{}}, {}, "(none)"},
    };
    for (const auto& c : cases) {
        // The trigger key alone would not identify a failing row, since several rows share a
        // trigger and differ only in their stored preferences.
        SCOPED_TRACE(c.trigger.identityKey() + " with " + std::to_string(c.prefs.size()) + " preferences");
        // Clearing drops the previous row's values, so each row sees only its own numbers on top
        // of the defaults.
        preferences.clear();
        for (const auto& pref : c.prefs) {
            if (pref.domain.empty()) {
                preferences.setUserDefault(pref.key, pref.value);
            } else {
                preferences.setAppValue(pref.domain, pref.key, pref.value);
            }
        }
        // The test relies on a snapshot exactly maxAge old being read afresh, so that no row
        // reuses the previous row's snapshot.
        clock.advance(SystemGestures::maxAge);
        // Only the first warning.size() characters are compared, so long texts are matched by
        // their opening words.
        EXPECT_EQ(conflict(c.trigger).substr(0, c.warning.size()), c.warning);
    }
}

// With nothing stored, the full texts carry the trigger's own finger count: 3 in the workspaces
// warning and 4 in the overview warning, the counts the table did not use.
TEST_F(SystemGesturesTest, TextsNameTheFingerCount) {
    EXPECT_EQ(
        conflict(swipe(DeviceKind::trackpad, 3, Gesture::right)),
        "Your desktop may also switch workspaces on 3-finger left/right swipes (GNOME uses three fingers, "
        "KDE Plasma four).");
    EXPECT_EQ(
        conflict(swipe(DeviceKind::trackpad, 4, Gesture::up)),
        "Your desktop may also show its overview of windows on 4-finger up/down swipes (GNOME uses three "
        "fingers, KDE Plasma four).");
}

} // namespace
} // namespace fw
