#include "platform/linux/evdev/TouchpadDiscovery.h"

#include <cstring>
#include <fmt/format.h>

namespace fw {
namespace {

constexpr std::int64_t appleVendor = 0x05ac;

// Magic Mouse (0x030d), Magic Mouse 2 (0x0269) and its USB-C model (0x0323).
std::optional<std::int64_t> magicMouseFamilyOf(const RegistryDeviceProperties& properties) {
    if (properties.vendorID != appleVendor || !properties.productID) {
        return std::nullopt;
    }
    switch (*properties.productID) {
    case 0x030d:
        return magicMouseFamily;
    case 0x0269:
    case 0x0323:
        return magicMouse2Family;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<TouchpadNode> touchpadNode(udev_device* device) {
    const char* devnode = udev_device_get_devnode(device);
    const char* sysname = udev_device_get_sysname(device);
    if (devnode == nullptr || sysname == nullptr || std::strncmp(sysname, "event", 5) != 0) {
        return std::nullopt;
    }
    const auto properties = udevDeviceProperties(device);
    const auto mouse = magicMouseFamilyOf(properties);
    if (!mouse && !udevFlag(device, "ID_INPUT_TOUCHPAD")) {
        return std::nullopt;
    }
    return TouchpadNode{.devnode = devnode,
                        .syspath = udev_device_get_syspath(device),
                        .registryID = static_cast<std::uint64_t>(udev_device_get_devnum(device)),
                        .familyID = mouse.value_or(trackpadFamily),
                        .identity = fmt::format("{:x}:{:x}:{}:{}", properties.vendorID.value_or(0),
                                                properties.productID.value_or(0),
                                                properties.serialNumber.value_or(""),
                                                properties.product.value_or(""))};
}

std::vector<TouchpadNode> findTouchpads(udev* context) {
    std::vector<TouchpadNode> found;
    forEachInputDevice(context, [&](udev_device* device) {
        if (auto node = touchpadNode(device)) {
            found.push_back(std::move(*node));
        }
    });
    return found;
}

} // namespace fw
