#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fw {

// What the device registry tells about an input device, each property searched from its entry up through
// its parents; a property that is missing, or not of its type, is absent.
struct RegistryDeviceProperties {
    std::optional<std::int64_t> vendorID{};
    std::optional<std::int64_t> productID{};
    std::optional<std::string> serialNumber{};
    std::optional<std::string> product{}; // the product name
    bool operator==(const RegistryDeviceProperties&) const = default;
};

// The system's registry of input devices. An input event's sender id and a multitouch device's registry id
// are both ids of registry entries. Any thread; every lookup may be slow.
class DeviceRegistry {
public:
    virtual ~DeviceRegistry() = default;
    // None when no entry has that id (the device was unplugged, say).
    virtual std::optional<RegistryDeviceProperties> properties(std::uint64_t registryID) = 0;
};

} // namespace fw
