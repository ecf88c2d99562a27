#pragma once

#include "platform/linux/evdev/Udev.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// A multitouch device's event node as udev announces it.
struct TouchpadNode {
    std::string devnode;          // /dev/input/eventN
    std::string syspath;          // the node's entry in /sys, also named by its removal
    std::uint64_t registryID = 0; // see LinuxDeviceRegistry
    std::int64_t familyID = 0;
    // The same physical device brings the same identity back when it is plugged in again.
    std::string identity;
    bool operator==(const TouchpadNode&) const = default;
};

// The family ids the device kinds know: Magic Mice by their Apple product ids, every other device a trackpad.
inline constexpr std::int64_t magicMouseFamily = 112;
inline constexpr std::int64_t magicMouse2Family = 113;
inline constexpr std::int64_t trackpadFamily = 128;

// The device's node when it is a trackpad (udev's touchpad tag) or a Magic Mouse; none otherwise.
std::optional<TouchpadNode> touchpadNode(udev_device* device);

// The trackpads and Magic Mice udev knows now, in its order.
std::vector<TouchpadNode> findTouchpads(udev* context);

} // namespace fw
