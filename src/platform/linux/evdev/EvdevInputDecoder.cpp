#include "platform/linux/evdev/EvdevInputDecoder.h"

#include "platform/linux/MouseButtons.h"
#include "platform/linux/keys/Keysyms.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

enum KeyValue { released = 0, pressed = 1, repeated = 2 };

// The buttons of a mouse: left, right, middle, then the side buttons in the kernel's order.
std::optional<std::int64_t> programButton(std::uint16_t code) {
    switch (code) {
    case BTN_LEFT:
        return 0;
    case BTN_RIGHT:
        return 1;
    case BTN_MIDDLE:
        return 2;
    default:
        return code > BTN_MIDDLE && code <= BTN_TASK ? std::optional<std::int64_t>(code - BTN_LEFT)
                                                     : std::nullopt;
    }
}

// The codes between the keyboard's keys and its later ones are buttons of mice, joysticks, pens and pads.
bool isButtonCode(std::uint16_t code) {
    return (code >= BTN_MISC && code < KEY_OK) || code >= BTN_TRIGGER_HAPPY;
}

// In whole microseconds, so that a click at exactly the double-click time counts.
std::int64_t microseconds(const input_event& event) {
    return static_cast<std::int64_t>(event.input_event_sec) * 1'000'000 + event.input_event_usec;
}

} // namespace

EvdevInputDecoder::EvdevInputDecoder(XkbKeymap keymap, double doubleClickInterval)
    : keymap_(std::move(keymap))
    , doubleClickInterval_(std::llround(doubleClickInterval * 1e6)) {}

void EvdevInputDecoder::setKeymap(XkbKeymap keymap) {
    keymap_ = std::move(keymap);
    for (const Held& held : held_) {
        keymap_.update(held.code, true);
    }
}

std::optional<InputEvent> EvdevInputDecoder::decode(const input_event& event, std::uint64_t senderID) {
    if (event.type != EV_KEY || event.value < released || event.value > repeated) {
        return std::nullopt;
    }
    return isButtonCode(event.code) ? button(event, senderID) : key(event, senderID);
}

void EvdevInputDecoder::forget(std::uint64_t senderID) {
    for (const Held& held : held_) {
        if (held.sender == senderID) {
            keymap_.update(held.code, false);
        }
    }
    std::erase_if(held_, [&](const Held& held) { return held.sender == senderID; });
}

std::optional<InputEvent> EvdevInputDecoder::key(const input_event& event, std::uint64_t senderID) {
    const bool down = event.value != released;
    const bool repeat = event.value == repeated;
    if (!repeat) {
        press(senderID, event.code, down);
    }
    auto made = Keysyms::keyEvent(keymap_.keysymAt(event.code), keymap_.keyCodeAt(event.code), down, repeat);
    if (!made) {
        return std::nullopt;
    }
    made->flags = heldFlags();
    made->senderID = senderID;
    return made;
}

std::optional<InputEvent> EvdevInputDecoder::button(const input_event& event, std::uint64_t senderID) {
    const auto number = programButton(event.code);
    if (!number || event.value == repeated) {
        return std::nullopt;
    }
    const bool down = event.value == pressed;
    InputEvent made;
    made.type = mouseEventType(*number, down);
    made.buttonNumber = *number;
    made.flags = heldFlags();
    made.senderID = senderID;
    if (down) {
        const std::int64_t now = microseconds(event);
        const bool again = event.code == lastButton_ && now - lastClick_ <= doubleClickInterval_;
        clicks_ = again ? clicks_ + 1 : 1;
        lastButton_ = event.code;
        lastClick_ = now;
    }
    made.clickState = clicks_;
    return made;
}

void EvdevInputDecoder::press(std::uint64_t senderID, std::uint16_t code, bool down) {
    const auto same = [&](const Held& held) { return held.sender == senderID && held.code == code; };
    const bool wasDown = std::any_of(held_.begin(), held_.end(), same);
    if (down == wasDown) {
        return;
    }
    if (down) {
        held_.push_back({senderID, code});
    } else {
        std::erase_if(held_, same);
    }
    keymap_.update(code, down);
}

std::uint64_t EvdevInputDecoder::heldFlags() const {
    std::uint64_t flags = 0;
    for (const Held& held : held_) {
        flags |= Keysyms::flagOfKeysym(keymap_.keysymAt(held.code)).value_or(0);
    }
    return flags;
}

} // namespace fw
