#pragma once

#include "platform/DeviceRegistry.h"
#include "profiles/InputDeviceRef.h"

#include <cstdint>
#include <optional>

namespace fw {

// Turns a device registry entry into the InputDeviceRef by which bindings name a device. Stateless; any
// thread.
namespace DeviceIdentity {

// None when vendor id, serial number and product name are all absent: a product id alone does not
// identify a device.
std::optional<InputDeviceRef> resolve(const RegistryDeviceProperties& properties);

// The identity of the registry entry; none also when the entry has gone.
std::optional<InputDeviceRef> resolve(DeviceRegistry& registry, std::uint64_t registryID);

} // namespace DeviceIdentity

} // namespace fw
