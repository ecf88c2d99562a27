/*
 * Builds the InputDeviceRef of a multitouch device from its registry properties, given directly or
 * looked up by registry id, copying vendor id, product id, serial number and product name
 * unchanged.
 */
#include "engine/DeviceIdentity.h"

namespace fw::DeviceIdentity {

std::optional<InputDeviceRef> resolve(const RegistryDeviceProperties& properties) {
    if (!properties.vendorID && !properties.serialNumber && !properties.product) {
        return std::nullopt;
    }
    return InputDeviceRef{properties.vendorID, properties.productID, properties.serialNumber,
                          properties.product};
}

std::optional<InputDeviceRef> resolve(DeviceRegistry& registry, std::uint64_t registryID) {
    const auto properties = registry.properties(registryID);
    // No properties for the id, as for a removed entry, gives none before the property check runs.
    return properties ? resolve(*properties) : std::nullopt;
}

} // namespace fw::DeviceIdentity
