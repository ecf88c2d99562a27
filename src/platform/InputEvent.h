#pragma once

#include "platform/Geometry.h"
#include "platform/PostedEvent.h"

#include <cstdint>
#include <initializer_list>

namespace fw {

// Media and system keys (volume, brightness, play/pause, ...) join the key-code space of ordinary keys as
// this base plus the system key type, above every virtual key code of a keyboard.
inline constexpr std::int64_t kMediaKeyCodeBase = 0x10000;

// The kinds of event a tap sees, numbered as the system numbers them, so that a tap's mask has bit n for
// type n and traces show the familiar numbers.
enum class InputEventType : std::uint32_t {
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,  // a modifier key went down or up
    systemDefined = 14, // media and special keys among others
    scrollWheel = 22,
    otherMouseDown = 25,
    otherMouseUp = 26,
    gesture = 29,
    dockControl = 30,
    // Notices rather than events: the system turned the tap off because its callback was too slow or because
    // of user input. They reach every tap whatever its mask; the tap stays off until enabled again.
    tapDisabledByTimeout = 0xFFFF'FFFE,
    tapDisabledByUserInput = 0xFFFF'FFFF,
};

// The mask of a tap that sees these types.
constexpr std::uint64_t eventMask(std::initializer_list<InputEventType> types) {
    std::uint64_t mask = 0;
    for (const auto type : types) {
        mask |= std::uint64_t{1} << static_cast<std::uint32_t>(type);
    }
    return mask;
}

constexpr bool inMask(std::uint64_t mask, InputEventType type) {
    const auto bit = static_cast<std::uint32_t>(type);
    return bit < 64 && (mask >> bit & 1) != 0;
}

// One event as a tap sees it. Key codes, modifier flags and button numbers are in the program's one code
// space (virtual key codes, the flag bits of ModifierFlags, 0 for the left button); each implementation
// translates. Members an event type does not carry stay 0.
struct InputEvent {
    InputEventType type = InputEventType::keyDown;
    std::int64_t keyCode = 0;
    std::uint64_t flags = 0; // every modifier flag, caps lock and the function key included
    bool autorepeat = false; // a key-down the system repeats while the key is held
    // The poster's mark: kSyntheticKeyMarker or kMimicEventMarker on events the program posted itself.
    std::int64_t sourceUserData = 0;
    std::uint64_t senderID = 0; // the registry id of the device that produced the event; 0 when unknown
    Point location{};           // the pointer, in global coordinates
    std::int64_t buttonNumber = 0;
    std::int64_t clickState = 0; // 1 for a single click, 2 for the second click of a double click, ...
    // A system-defined event: its subtype (8 for media keys) and first data word.
    std::int64_t subtype = 0;
    std::int64_t data1 = 0;
    // Gesture, dock-control and scroll-wheel events.
    std::int64_t systemEventType = 0; // the system's own event type (gesture 29, dock control 30)
    std::int64_t gestureHIDType = 0;  // 23 for a dock swipe
    std::int64_t gesturePhase = 0;    // began 1, ended 4, cancelled 8
    std::int64_t swipeMotion = 0;     // 1 horizontal; on a scroll-wheel event, its momentum phase
    std::int64_t scrollPhase = 0;
    bool operator==(const InputEvent&) const = default;

    // Posted by the program itself as a keystroke or click.
    bool isSyntheticKey() const { return sourceUserData == kSyntheticKeyMarker; }
};

} // namespace fw
