#pragma once

#include "platform/DeviceRegistry.h"

#include <string>

namespace fw {

// The input devices as udev knows them. A device's registry id is the device number of its event node
// (/dev/input/eventN): stable while the device stays connected, and readable by anyone who knows the node,
// such as an X input device's "Device Node" property. Any thread: every lookup opens its own udev context.
class LinuxDeviceRegistry final : public DeviceRegistry {
public:
    std::optional<RegistryDeviceProperties> properties(std::uint64_t registryID) override;

    // The registry id of an event node; 0 when the path is not a character device.
    static std::uint64_t registryID(const std::string& node);
};

} // namespace fw
