#pragma once

#include "platform/InputEvent.h"

#include <cstdint>

namespace fw {

// The type of a press or release of a mouse button, by the program's number (0 left, 1 right, 2 middle, ...).
constexpr InputEventType mouseEventType(std::int64_t button, bool down) {
    switch (button) {
    case 0:
        return down ? InputEventType::leftMouseDown : InputEventType::leftMouseUp;
    case 1:
        return down ? InputEventType::rightMouseDown : InputEventType::rightMouseUp;
    default:
        return down ? InputEventType::otherMouseDown : InputEventType::otherMouseUp;
    }
}

} // namespace fw
