#include "platform/linux/evdev/SwallowablePress.h"

namespace fw {

std::optional<InputTap::Swallowable::Press> swallowablePress(const InputEvent& event) {
    switch (event.type) {
    case InputEventType::keyDown:
        return InputTap::Swallowable::Press{event.keyCode, event.flags};
    case InputEventType::systemDefined:
        return InputTap::Swallowable::Press{kMediaKeyCodeBase + (event.data1 >> 16), event.flags};
    case InputEventType::leftMouseDown:
    case InputEventType::rightMouseDown:
    case InputEventType::otherMouseDown:
        return InputTap::Swallowable::Press{event.buttonNumber, event.flags};
    default:
        return std::nullopt;
    }
}

} // namespace fw
