#pragma once

#include "platform/linux/evdev/Udev.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The name with which every virtual input device of the program's own begins, so that neither its taps
// nor anything else mistakes what it posts for what a person pressed.
inline constexpr std::string_view ownDeviceNamePrefix = "Fernwright virtual";

// A keyboard, mouse or pointing stick's event node as udev announces it.
struct InputDeviceNode {
    std::string devnode;          // /dev/input/eventN
    std::string syspath;          // the node's entry in /sys, also named by its removal
    std::string name;             // the device's own name
    std::uint64_t registryID = 0; // see LinuxDeviceRegistry
    bool keys = false;            // it has keys (a keyboard, or a device with media or power keys)
    bool pointer = false;         // a mouse or a pointing stick
    bool operator==(const InputDeviceNode&) const = default;
};

// The device's node when it is a keyboard, mouse or pointing stick; none for touchpads, tablets, touch
// screens and joysticks (read by others, or never), for the program's own virtual devices and for
// anything that is not an event node.
std::optional<InputDeviceNode> inputDeviceNode(udev_device* device);

// The keyboards, mice and pointing sticks udev knows now, in its order.
std::vector<InputDeviceNode> findInputDevices(udev* context);

// Those devices and whether this process may read each one's node.
struct ReadableInputDevice {
    InputDeviceNode node;
    bool readable = false;
};
std::vector<ReadableInputDevice> readableInputDevices();

// Whether this process may make virtual input devices: /dev/uinput is writable.
bool uinputWritable();

} // namespace fw
