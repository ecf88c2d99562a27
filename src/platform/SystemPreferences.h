#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace fw {

// A stored preference value: a number (Booleans are stored as 0 and 1), or anything else, which readers that
// look for a number pass over.
using PreferenceValue = std::variant<double, std::string>;

// The domains the trackpad's gesture preferences are kept in, and the keys of its multi-finger swipes.
inline constexpr std::array<std::string_view, 2> trackpadPreferenceDomains{
    "com.apple.AppleMultitouchTrackpad", "com.apple.driver.AppleBluetoothMultitouch.trackpad"};
inline constexpr std::string_view threeFingerVertSwipeKey = "TrackpadThreeFingerVertSwipeGesture";
inline constexpr std::string_view threeFingerHorizSwipeKey = "TrackpadThreeFingerHorizSwipeGesture";
inline constexpr std::string_view fourFingerVertSwipeKey = "TrackpadFourFingerVertSwipeGesture";
inline constexpr std::string_view fourFingerHorizSwipeKey = "TrackpadFourFingerHorizSwipeGesture";

// The system's own preferences, read only: the trackpad and mouse gesture domains and the user's defaults
// (the global domain included). Main thread; userDefault also on the "event-tap" loop, where the mouse engine
// asks the double-click speed at each click that waits for a further one.
class SystemPreferences {
public:
    virtual ~SystemPreferences() = default;
    // The value stored under key in domain; none when absent.
    virtual std::optional<PreferenceValue> appValue(std::string_view domain, std::string_view key) const = 0;
    // The value the user's defaults hold for key; none when absent.
    virtual std::optional<PreferenceValue> userDefault(std::string_view key) const = 0;
};

} // namespace fw
