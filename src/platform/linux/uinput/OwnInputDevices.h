#pragma once

#include "platform/linux/uinput/UinputDevice.h"

namespace fw {

// Every device is named with ownDeviceNamePrefix, so that the program's input taps pass over them: what
// they send was seen on the device it came from, or was posted by the program itself.

// The keyboard that relays the grabbed keyboards and types the posted keys: every key a keyboard has.
UinputSpec ownKeyboardSpec();

// The mouse that relays the grabbed mice: motion, the wheels and the buttons. It offers no high-resolution
// wheel: a device that has one has its plain wheel ignored, and not every grabbed mouse sends both.
UinputSpec ownMouseSpec();

// The pointer that posts moves and clicks. Its axes are absolute, spanning the desktop's whole layout, so a
// move lands exactly where it is aimed: relative motion would go through the pointer acceleration and would
// need the pointer's current place, which a Wayland client cannot read. Its buttons make the desktop count
// it as a mouse rather than a touch screen.
UinputSpec ownPointerSpec();

// The number of steps of the pointer's axes, from 0 up.
inline constexpr int kOwnPointerAxisSteps = 65536;

} // namespace fw
