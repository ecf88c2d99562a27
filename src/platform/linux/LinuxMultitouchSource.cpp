/*
 * Lists no multitouch devices and gives no IDs, so the per-device calls never receive a device;
 * each listing asks notice_ to tell the log.
 */
#include "platform/linux/LinuxMultitouchSource.h"

namespace fw {

std::optional<std::vector<MultitouchDevice>> LinuxMultitouchSource::deviceList() {
    notice_.tell();
    // An empty list rather than nullopt: the listing succeeds, it just finds nothing.
    return std::vector<MultitouchDevice>{};
}

std::optional<std::int64_t> LinuxMultitouchSource::familyID(MultitouchDevice) {
    return std::nullopt;
}

std::optional<std::uint64_t> LinuxMultitouchSource::registryID(MultitouchDevice) {
    return std::nullopt;
}

// With no devices listed, nobody hands these a device.
void LinuxMultitouchSource::setContactFrameCallback(MultitouchDevice, ContactFrameCallback) {}
void LinuxMultitouchSource::start(MultitouchDevice) {}
void LinuxMultitouchSource::stop(MultitouchDevice) {}

} // namespace fw
