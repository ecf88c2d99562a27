#include "platform/linux/evdev/InputDevices.h"

#include <cstring>
#include <unistd.h>

namespace fw {

std::optional<InputDeviceNode> inputDeviceNode(udev_device* device) {
    const char* devnode = udev_device_get_devnode(device);
    const char* sysname = udev_device_get_sysname(device);
    if (devnode == nullptr || sysname == nullptr || std::strncmp(sysname, "event", 5) != 0) {
        return std::nullopt;
    }
    for (const char* never :
         {"ID_INPUT_TOUCHPAD", "ID_INPUT_TABLET", "ID_INPUT_TOUCHSCREEN", "ID_INPUT_JOYSTICK"}) {
        if (udevFlag(device, never)) {
            return std::nullopt;
        }
    }
    InputDeviceNode node{.devnode = devnode,
                         .syspath = udev_device_get_syspath(device),
                         .name = udevDeviceProperties(device).product.value_or(""),
                         .registryID = static_cast<std::uint64_t>(udev_device_get_devnum(device)),
                         .keys = udevFlag(device, "ID_INPUT_KEYBOARD") || udevFlag(device, "ID_INPUT_KEY"),
                         .pointer = udevFlag(device, "ID_INPUT_MOUSE") ||
                                    udevFlag(device, "ID_INPUT_POINTINGSTICK")};
    if ((!node.keys && !node.pointer) || node.name.starts_with(ownDeviceNamePrefix)) {
        return std::nullopt;
    }
    return node;
}

std::vector<InputDeviceNode> findInputDevices(udev* context) {
    std::vector<InputDeviceNode> found;
    forEachInputDevice(context, [&](udev_device* device) {
        if (auto node = inputDeviceNode(device)) {
            found.push_back(std::move(*node));
        }
    });
    return found;
}

std::vector<ReadableInputDevice> readableInputDevices() {
    std::vector<ReadableInputDevice> devices;
    const UdevPtr<udev> context(udev_new());
    for (auto& node : context ? findInputDevices(context.get()) : std::vector<InputDeviceNode>()) {
        const bool readable = ::access(node.devnode.c_str(), R_OK) == 0;
        devices.push_back({std::move(node), readable});
    }
    return devices;
}

bool uinputWritable() {
    return ::access("/dev/uinput", W_OK) == 0;
}

} // namespace fw
