/*
 * Decides whether the desktop, a touchpad setting or common apps would also answer a touch
 * trigger, and words a warning for the user. conflict(trigger) first takes a snapshot: snapshot()
 * reuses a cached read of the trackpad preferences until it is maxAge old on the injected clock,
 * then read() rebuilds it through pref and globalBool. Each per-kind helper in the anonymous
 * namespace looks only at the trigger and the snapshot, so conflict with an explicit snapshot
 * depends on nothing else. Trigger kinds without a helper get no warning.
 */
#include "engine/SystemGestures.h"

#include "base/Overloaded.h"
#include "profiles/SharedInstance.h"

#include <array>
#include <cmath>
#include <fmt/format.h>

namespace fw {
namespace {

using Text = std::optional<std::string>;

// Any direction other than up or down is treated as left/right by swipeConflict.
bool vertical(Gesture direction) {
    return direction == Gesture::up || direction == Gesture::down;
}

// A whole number from a stored number; none for one no whole number stands for.
std::optional<std::int64_t> wholeNumber(const std::optional<PreferenceValue>& value) {
    // Only a stored double qualifies; a missing value or any other variant type gives none.
    const double* number = value ? std::get_if<double>(&*value) : nullptr;
    // NaN, infinity and magnitudes of 2^63 or more are refused because casting them to int64 is
    // undefined; fractions are then truncated toward zero, so 2.7 gives 2 and -1.5 gives -1.
    if (!number || !std::isfinite(*number) || std::abs(*number) >= 0x1p63) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*number);
}

// The desktops answer three- and four-finger swipes themselves: GNOME with three fingers, KDE Plasma with
// four.
Text desktopSwipeConflict(std::int64_t fingers, bool up) {
    // With fingers 4 and up false this reads "switch workspaces on 4-finger left/right swipes".
    return fmt::format(
        "Your desktop may also {} on {}-finger {} swipes (GNOME uses three fingers, KDE Plasma "
        "four).",
        up ? "show its overview of windows" : "switch workspaces", fingers, up ? "up/down" : "left/right");
}

Text swipeConflict(const GestureTrigger& swipe, const SystemGestures::Snapshot& s) {
    const bool up = vertical(swipe.direction);
    // On the mouse only a one-finger vertical swipe warns; every check below applies to other
    // devices.
    if (swipe.device == DeviceKind::magicMouse) {
        if (swipe.fingers == 1 && up) {
            return "One-finger up/down movement also scrolls. The content under the pointer will move too.";
        }
        return std::nullopt;
    }
    // A two-finger left/right swipe warns only while page swiping is on; with it off, that swipe
    // falls through to the finger-count check below and gets nothing.
    if (swipe.fingers == 2 && !up && s.trackpadPageSwipe) {
        return "Two-finger left/right swipes also scroll sideways, and browsers go back / forward between "
               "pages on them.";
    }
    if (swipe.fingers == 2 && up) {
        return "Two-finger up/down swipes also scroll. The content under the pointer will move too.";
    }
    // Three-finger drag is checked before the desktop-swipe settings, so with drag on it is the
    // warning shown even when a three-finger swipe setting is also on.
    if (swipe.fingers == 3 && s.threeFingerDrag) {
        return "Three-finger drag is enabled in the touchpad settings. Three-finger movements drag windows "
               "instead of gesturing.";
    }
    if (swipe.fingers != 3 && swipe.fingers != 4) {
        return std::nullopt;
    }
    const bool three = swipe.fingers == 3;
    if (up && (three ? s.threeFingerVertSwipe : s.fourFingerVertSwipe)) {
        return desktopSwipeConflict(swipe.fingers, true);
    }
    if (!up && (three ? s.threeFingerHorizSwipe : s.fourFingerHorizSwipe)) {
        return desktopSwipeConflict(swipe.fingers, false);
    }
    return std::nullopt;
}

Text tapConflict(const TapTrigger& tap, const SystemGestures::Snapshot& s) {
    // Both settings must be on; the default snapshot has tap to click off, so a two-finger tap
    // does not warn by default.
    if (tap.device == DeviceKind::trackpad && tap.fingers == 2 && s.tapToClick && s.twoFingerRightClick) {
        return "You have the system Tap to click on, so a two-finger tap is the secondary click "
               "(right-click) and will conflict. You can change this in your desktop's touchpad settings.";
    }
    return std::nullopt;
}

Text clickConflict(const ClickTrigger& click, const SystemGestures::Snapshot& s) {
    // A force click never warns here, and an absent force counts as a plain click.
    if (!click.force.value_or(false) && click.device == DeviceKind::trackpad && click.fingers == 2 &&
        s.twoFingerRightClick) {
        return "A two-finger click is the secondary click (right-click) — set in your desktop's touchpad "
               "settings.";
    }
    return std::nullopt;
}

Text pinchConflict(const PinchTrigger& pinch, const SystemGestures::Snapshot& s) {
    if (pinch.device == DeviceKind::trackpad && pinch.fingers == 2 && s.twoFingerPinchZoom) {
        return "Many apps also zoom on a two-finger pinch.";
    }
    return std::nullopt;
}

} // namespace

SystemGestures::SystemGestures(const SystemPreferences& preferences, const Clock& clock)
    : preferences_(preferences)
    , clock_(clock) {}

SystemGestures& SystemGestures::shared() {
    return SharedInstance<SystemGestures>::get();
}

void SystemGestures::setShared(SystemGestures& gestures) {
    SharedInstance<SystemGestures>::set(gestures);
}

std::optional<std::string> SystemGestures::conflict(const TriggerSpec& trigger) {
    return conflict(trigger, snapshot());
}

std::optional<std::string> SystemGestures::conflict(const TriggerSpec& trigger, const Snapshot& snapshot) {
    // The catch-all lambda gives every other trigger kind no warning.
    return std::visit(Overloaded{
                          [&](const GestureTrigger& swipe) { return swipeConflict(swipe, snapshot); },
                          [&](const TapTrigger& tap) { return tapConflict(tap, snapshot); },
                          [&](const ClickTrigger& click) { return clickConflict(click, snapshot); },
                          [&](const PinchTrigger& pinch) { return pinchConflict(pinch, snapshot); },
                          [](const auto&) -> Text { return std::nullopt; },
                      },
                      trigger.kind);
}

SystemGestures::Snapshot SystemGestures::snapshot() {
    const double now = clock_.now();
    // Refreshes when nothing is cached or the age reaches maxAge: taken at 100, a call at 129.9
    // reuses it and one at 130 rereads. A clock that steps back gives a negative age and keeps the
    // cache.
    if (!cached_ || now - cached_->taken >= maxAge) {
        cached_ = read();
        // The time is stamped here, so read() needs no clock and stays const.
        cached_->taken = now;
    }
    return *cached_;
}

std::int64_t SystemGestures::pref(std::string_view key, std::span<const std::string_view> domains,
                                  std::int64_t fallback) const {
    // Domains are tried in their given order; the first whole number wins even when it is zero,
    // while a non-number in an earlier domain is skipped.
    for (const auto domain : domains) {
        if (const auto number = wholeNumber(preferences_.appValue(domain, key))) {
            return *number;
        }
    }
    return fallback;
}

bool SystemGestures::globalBool(std::string_view key, bool fallback) const {
    const auto value = preferences_.userDefault(key);
    const double* number = value ? std::get_if<double>(&*value) : nullptr;
    // Any non-zero number is true, fractions included; a stored value of another type falls back
    // rather than reading as false.
    return number ? *number != 0 : fallback;
}

SystemGestures::Snapshot SystemGestures::read() const {
    const auto trackpad = [this](std::string_view key, std::int64_t fallback) {
        return pref(key, trackpadPreferenceDomains, fallback);
    };
    Snapshot s;
    // A missing swipe key falls back to 2, which is non-zero, so the system is assumed to answer;
    // only a stored 0 turns the warning off.
    s.threeFingerVertSwipe = trackpad(threeFingerVertSwipeKey, 2) != 0;
    s.fourFingerVertSwipe = trackpad(fourFingerVertSwipeKey, 2) != 0;
    s.threeFingerHorizSwipe = trackpad(threeFingerHorizSwipeKey, 2) != 0;
    s.fourFingerHorizSwipe = trackpad(fourFingerHorizSwipeKey, 2) != 0;
    // Drag and tap to click are assumed off when unset; pinch zoom and two-finger right click are
    // assumed on.
    s.threeFingerDrag = trackpad("TrackpadThreeFingerDrag", 0) != 0;
    s.twoFingerPinchZoom = trackpad("TrackpadPinchGesture", 1) != 0;
    s.tapToClick = trackpad("Clicking", 0) != 0;
    s.twoFingerRightClick = trackpad("TrackpadRightClick", 1) != 0;
    // Page swiping comes from the user's global default rather than the trackpad domains, and is
    // assumed on when absent.
    s.trackpadPageSwipe = globalBool("AppleEnableSwipeNavigateWithScrolls", true);
    return s;
}

} // namespace fw
