#pragma once

#include "platform/InputEvent.h"

#include <cstdint>

namespace fw::testing {

// Keyboard events as the event tap delivers them; `sender` is the sending keyboard's registry id.
inline InputEvent keyEvent(InputEventType type, std::int64_t code, std::uint64_t flags = 0,
                           std::uint64_t sender = 0) {
    InputEvent event;
    event.type = type;
    event.keyCode = code;
    event.flags = flags;
    event.senderID = sender;
    return event;
}

inline InputEvent down(std::int64_t code, std::uint64_t flags = 0, std::uint64_t sender = 0) {
    return keyEvent(InputEventType::keyDown, code, flags, sender);
}

inline InputEvent up(std::int64_t code, std::uint64_t flags = 0, std::uint64_t sender = 0) {
    return keyEvent(InputEventType::keyUp, code, flags, sender);
}

// A key-down the system repeats while the key is held.
inline InputEvent autorepeat(std::int64_t code, std::uint64_t flags = 0) {
    auto event = down(code, flags);
    event.autorepeat = true;
    return event;
}

// A media key of the given system key type pressed or released, as a system-defined event.
inline InputEvent mediaKey(std::int64_t keyType, bool isDown, bool repeat = false) {
    InputEvent event;
    event.type = InputEventType::systemDefined;
    event.subtype = 8;
    event.data1 = keyType << 16 | (isDown ? 0xA00 : 0xB00) | (repeat ? 1 : 0);
    return event;
}

} // namespace fw::testing
