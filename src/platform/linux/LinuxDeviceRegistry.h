#pragma once

#include "platform/DeviceRegistry.h"

namespace fw {

// The input devices are not looked up on Linux yet: no entry is known, so events name no device.
class LinuxDeviceRegistry final : public DeviceRegistry {
public:
    std::optional<RegistryDeviceProperties> properties(std::uint64_t registryID) override;
};

} // namespace fw
