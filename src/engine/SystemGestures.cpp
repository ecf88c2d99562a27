#include "engine/SystemGestures.h"

#include "base/Overloaded.h"
#include "profiles/SharedInstance.h"

#include <array>
#include <cmath>
#include <fmt/format.h>

namespace fw {
namespace {

using Text = std::optional<std::string>;

constexpr std::array<std::string_view, 2> trackpadDomains{
    "com.apple.AppleMultitouchTrackpad", "com.apple.driver.AppleBluetoothMultitouch.trackpad"};
constexpr std::array<std::string_view, 2> mouseDomains{"com.apple.AppleMultitouchMouse",
                                                       "com.apple.driver.AppleBluetoothMultitouch.mouse"};

bool vertical(Gesture direction) {
    return direction == Gesture::up || direction == Gesture::down;
}

// A whole number from a stored number; none for one no whole number stands for.
std::optional<std::int64_t> wholeNumber(const std::optional<PreferenceValue>& value) {
    const double* number = value ? std::get_if<double>(&*value) : nullptr;
    if (!number || !std::isfinite(*number) || std::abs(*number) >= 0x1p63) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*number);
}

Text swipeConflict(const GestureTrigger& swipe, const SystemGestures::Snapshot& s) {
    const bool up = vertical(swipe.direction);
    if (swipe.device == DeviceKind::magicMouse) {
        if (swipe.fingers == 1 && !up && s.mousePageSwipe) {
            return "macOS also uses one-finger left/right swipes to go back / forward between pages (System "
                   "Settings → Mouse → More Gestures).";
        }
        if (swipe.fingers == 1 && up) {
            return "One-finger up/down movement also scrolls. The content under the pointer will move too.";
        }
        if (swipe.fingers == 2 && !up && s.mouseTwoFingerHorizSwipe) {
            return "macOS also moves between full-screen apps on two-finger left/right swipes (System "
                   "Settings → "
                   "Mouse → More Gestures).";
        }
        return std::nullopt;
    }
    if (swipe.fingers == 2 && !up && s.trackpadPageSwipe) {
        return "macOS also uses two-finger left/right swipes to go back / forward between pages (System "
               "Settings "
               "→ Trackpad → More Gestures).";
    }
    if (swipe.fingers == 2 && up) {
        return "Two-finger up/down swipes also scroll. The content under the pointer will move too.";
    }
    if (swipe.fingers == 3 && s.threeFingerDrag) {
        return "Three-finger drag is enabled (System Settings → Accessibility → Pointer Control). "
               "Three-finger "
               "movements drag windows instead of gesturing.";
    }
    if (swipe.fingers != 3 && swipe.fingers != 4) {
        return std::nullopt;
    }
    const bool three = swipe.fingers == 3;
    if (up && (three ? s.threeFingerVertSwipe : s.fourFingerVertSwipe)) {
        return fmt::format(
            "macOS also opens Mission Control / App Exposé on {}-finger up/down swipes (System "
            "Settings → Trackpad → More Gestures).",
            swipe.fingers);
    }
    if (!up && (three ? s.threeFingerHorizSwipe : s.fourFingerHorizSwipe)) {
        return fmt::format(
            "macOS also moves between full-screen apps / Spaces on {}-finger left/right swipes "
            "(System Settings → Trackpad → More Gestures).",
            swipe.fingers);
    }
    return std::nullopt;
}

Text tapConflict(const TapTrigger& tap, const SystemGestures::Snapshot& s) {
    const bool trackpad = tap.device == DeviceKind::trackpad;
    if (trackpad && tap.fingers == 3 && s.threeFingerTap) {
        return "macOS also uses a three-finger tap for Look up & data detectors (System Settings → Trackpad "
               "→ "
               "Point & Click).";
    }
    if (trackpad && tap.fingers == 2 && s.tapToClick && s.twoFingerRightClick) {
        return "You have the system Tap to click on, so a two-finger tap is the secondary click "
               "(right-click) and "
               "will conflict. You chan change this in System Settings → Trackpad → Point & Click.";
    }
    if (!trackpad && tap.fingers == 2 && s.mouseTwoFingerDoubleTap) {
        return "macOS opens Mission Control on a two-finger DOUBLE tap. Tapping this twice quickly will "
               "trigger "
               "it (System Settings → Mouse → More Gestures).";
    }
    return std::nullopt;
}

Text clickConflict(const ClickTrigger& click, const SystemGestures::Snapshot& s) {
    if (click.force.value_or(false)) {
        if (!s.forceClickEnabled) {
            return "Force Click is turned OFF in System Settings → Trackpad → Point & Click. Without it, "
                   "this "
                   "trigger can NEVER fire.";
        }
        if (click.fingers == 1 && s.lookUpOnForceClick) {
            return "macOS uses a one-finger force click for Look up & data detectors (System Settings → "
                   "Trackpad "
                   "→ Point & Click).";
        }
        return std::nullopt;
    }
    if (click.device == DeviceKind::trackpad && click.fingers == 2 && s.twoFingerRightClick) {
        return "A two-finger click is the secondary click (right-click) — System Settings → Trackpad → Point "
               "& "
               "Click.";
    }
    return std::nullopt;
}

// Pinches and spreads of four and five fingers share their setting.
bool manyFingerPinch(std::int64_t fingers, const SystemGestures::Snapshot& s) {
    return (fingers == 4 && s.fourFingerPinch) || (fingers == 5 && s.fiveFingerPinch);
}

std::string_view fingerWord(std::int64_t fingers) {
    return fingers == 4 ? "four" : "five";
}

Text pinchConflict(const PinchTrigger& pinch, const SystemGestures::Snapshot& s) {
    if (pinch.device != DeviceKind::trackpad) {
        return std::nullopt;
    }
    if (pinch.fingers == 2 && s.twoFingerPinchZoom) {
        return "macOS also zooms on a two-finger pinch (System Settings → Trackpad → Scroll & Zoom).";
    }
    if (manyFingerPinch(pinch.fingers, s)) {
        return fmt::format(
            "macOS also uses a {}-finger pinch for Launchpad (System Settings → Trackpad → More "
            "Gestures).",
            fingerWord(pinch.fingers));
    }
    return std::nullopt;
}

Text spreadConflict(const PinchOutTrigger& spread, const SystemGestures::Snapshot& s) {
    if (spread.device != DeviceKind::trackpad || !manyFingerPinch(spread.fingers, s)) {
        return std::nullopt;
    }
    return fmt::format(
        "macOS also shows the Desktop on a {}-finger spread (System Settings → Trackpad → More "
        "Gestures).",
        fingerWord(spread.fingers));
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
    return std::visit(Overloaded{
                          [&](const GestureTrigger& swipe) { return swipeConflict(swipe, snapshot); },
                          [&](const TapTrigger& tap) { return tapConflict(tap, snapshot); },
                          [&](const ClickTrigger& click) { return clickConflict(click, snapshot); },
                          [&](const PinchTrigger& pinch) { return pinchConflict(pinch, snapshot); },
                          [&](const PinchOutTrigger& spread) { return spreadConflict(spread, snapshot); },
                          [](const auto&) -> Text { return std::nullopt; },
                      },
                      trigger.kind);
}

SystemGestures::Snapshot SystemGestures::snapshot() {
    const double now = clock_.now();
    if (!cached_ || now - cached_->taken >= maxAge) {
        cached_ = read();
        cached_->taken = now;
    }
    return *cached_;
}

std::int64_t SystemGestures::pref(std::string_view key, std::span<const std::string_view> domains,
                                  std::int64_t fallback) const {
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
    return number ? *number != 0 : fallback;
}

SystemGestures::Snapshot SystemGestures::read() const {
    const auto trackpad = [this](std::string_view key, std::int64_t fallback) {
        return pref(key, trackpadDomains, fallback);
    };
    const auto mouse = [this](std::string_view key, std::int64_t fallback) {
        return pref(key, mouseDomains, fallback);
    };
    Snapshot s;
    s.threeFingerVertSwipe = trackpad("TrackpadThreeFingerVertSwipeGesture", 2) != 0;
    s.fourFingerVertSwipe = trackpad("TrackpadFourFingerVertSwipeGesture", 2) != 0;
    s.threeFingerHorizSwipe = trackpad("TrackpadThreeFingerHorizSwipeGesture", 2) != 0;
    s.fourFingerHorizSwipe = trackpad("TrackpadFourFingerHorizSwipeGesture", 2) != 0;
    s.threeFingerTap = trackpad("TrackpadThreeFingerTapGesture", 0) != 0;
    s.threeFingerDrag = trackpad("TrackpadThreeFingerDrag", 0) != 0;
    s.twoFingerPinchZoom = trackpad("TrackpadPinchGesture", 1) != 0;
    s.fourFingerPinch = trackpad("TrackpadFourFingerPinchGesture", 2) != 0;
    s.fiveFingerPinch = trackpad("TrackpadFiveFingerPinchGesture", 2) != 0;
    s.tapToClick = trackpad("Clicking", 0) != 0;
    s.twoFingerRightClick = trackpad("TrackpadRightClick", 1) != 0;
    s.trackpadPageSwipe = globalBool("AppleEnableSwipeNavigateWithScrolls", true);
    s.mouseTwoFingerHorizSwipe = mouse("MouseTwoFingerHorizSwipeGesture", 2) != 0;
    s.mouseTwoFingerDoubleTap = mouse("MouseTwoFingerDoubleTapGesture", 1) != 0;
    s.mousePageSwipe = globalBool("AppleEnableMouseSwipeNavigateWithScrolls", true);
    s.forceClickEnabled = trackpad("ForceSuppressed", 0) == 0;
    s.lookUpOnForceClick = trackpad("TrackpadThreeFingerTapGesture", 0) != 2;
    return s;
}

} // namespace fw
