#pragma once

#include "base/EnumStrings.h"
#include "platform/Geometry.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

namespace fw {

// The fixed values the program writes into the source user data of the events it posts, so that its own
// taps recognise them when they come back: one for keystrokes and clicks, one for reproduced swipes.
inline constexpr std::int64_t kSyntheticKeyMarker = 0x4657'6B65'7973; // "FWkeys"
inline constexpr std::int64_t kMimicEventMarker = 0x4657'6D69'6D63;   // "FWmimc"

// Key codes and modifier flags are in the program's one code space (virtual key codes, the flag bits of
// ModifierFlags); each implementation translates.
struct KeyboardEvent {
    std::uint16_t keyCode = 0;
    bool down = true;
    std::uint64_t flags = 0;
    bool operator==(const KeyboardEvent&) const = default;
};

// Button 0 is the left button, 1 the right one; clickState counts the clicks of a multi-click.
struct MouseButtonEvent {
    std::int64_t button = 0;
    bool down = true;
    Point location{};
    std::uint64_t flags = 0;
    std::int64_t clickState = 1;
    bool operator==(const MouseButtonEvent&) const = default;
};

// A system-defined event; media and system keys are subtype 8 with the key in data1.
struct SystemDefinedEvent {
    std::int64_t subtype = 0;
    std::uint64_t modifierFlags = 0;
    std::int64_t data1 = 0;
    std::int64_t data2 = -1;
    bool operator==(const SystemDefinedEvent&) const = default;
};

// One step of the system's dock swipe (desktop spaces horizontally, Mission Control vertically), made from
// the recorded event of its motion.
struct DockSwipeEvent {
    enum class Motion { horizontal, verticalUp, verticalDown };
    Motion motion = Motion::horizontal;
    std::int64_t phase = 0;
    double progress = 0;
    double velocityX = 0;
    double velocityY = 0;
    bool operator==(const DockSwipeEvent&) const = default;
};

template <> struct EnumStrings<DockSwipeEvent::Motion> {
    static constexpr std::array<std::string_view, 3> names{"horizontal", "verticalUp", "verticalDown"};
};

// The plain gesture event that follows every dock-swipe event.
struct GestureEvent {
    bool operator==(const GestureEvent&) const = default;
};

struct PostedEvent {
    // Where the event enters the event stream: as hardware input, or at the login session.
    enum class Location { hid, session };

    std::variant<KeyboardEvent, MouseButtonEvent, SystemDefinedEvent, DockSwipeEvent, GestureEvent> kind{};
    std::int64_t sourceUserData = 0; // 0: no marker
    Location location = Location::hid;
    bool operator==(const PostedEvent&) const = default;
};

} // namespace fw
