#pragma once

#include <cstdint>
#include <optional>
#include <xcb/xcb.h>

namespace fw {

// The program's virtual key codes name places on the keyboard: the key that sits where a US keyboard has
// that key. These give the place of an X key code and back, for the typing keys whose symbol differs between
// layouts (letters, digits, punctuation). X numbers keys as the kernel does, plus 8, on every server that
// reads keyboards through evdev or libinput.
std::optional<std::int64_t> keyAtPosition(xcb_keycode_t keycode);
std::optional<xcb_keycode_t> positionOfKey(std::int64_t virtualKey);

} // namespace fw
