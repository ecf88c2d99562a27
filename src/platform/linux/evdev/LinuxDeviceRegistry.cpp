#include "platform/linux/evdev/LinuxDeviceRegistry.h"

#include "platform/linux/evdev/Udev.h"

#include <sys/stat.h>

namespace fw {

std::optional<RegistryDeviceProperties> LinuxDeviceRegistry::properties(std::uint64_t registryID) {
    if (registryID == 0) {
        return std::nullopt;
    }
    const UdevPtr<udev> context(udev_new());
    if (!context) {
        return std::nullopt;
    }
    const UdevPtr<udev_device> device(
        udev_device_new_from_devnum(context.get(), 'c', static_cast<dev_t>(registryID)));
    if (!device) {
        return std::nullopt;
    }
    return udevDeviceProperties(device.get());
}

std::uint64_t LinuxDeviceRegistry::registryID(const std::string& node) {
    struct stat status {};
    if (::stat(node.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) {
        return 0;
    }
    return static_cast<std::uint64_t>(status.st_rdev);
}

} // namespace fw
