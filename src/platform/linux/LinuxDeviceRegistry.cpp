/*
 * Answers every registry ID with nothing, so no device gets named.
 */
#include "platform/linux/LinuxDeviceRegistry.h"

namespace fw {

std::optional<RegistryDeviceProperties> LinuxDeviceRegistry::properties(std::uint64_t) {
    return std::nullopt;
}

} // namespace fw
