#pragma once

#include "platform/DeviceRegistry.h"

#include <functional>
#include <libudev.h>
#include <memory>
#include <optional>
#include <string>

namespace fw {

struct UdevUnref {
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
    void operator()(udev_enumerate* enumerate) const { udev_enumerate_unref(enumerate); }
    void operator()(udev_monitor* monitor) const { udev_monitor_unref(monitor); }
};
template <class T> using UdevPtr = std::unique_ptr<T, UdevUnref>;

// Hands each device of the input subsystem that udev knows now to visit, in udev's order.
void forEachInputDevice(udev* context, const std::function<void(udev_device*)>& visit);

// Whether udev sets the device's property to "1" (ID_INPUT_KEYBOARD, ID_INPUT_TOUCHPAD, ...).
bool udevFlag(udev_device* device, const char* property);

// A monitor of the input devices that come and go, receiving; none where udev gives none.
UdevPtr<udev_monitor> inputMonitor(udev* context);

// A udev attribute of the device or, failing that, of the nearest parent that has it; absent when none has
// it or it is empty.
std::optional<std::string> inheritedAttribute(udev_device* device, const char* name);

// What an input device tells about itself, searched from its node up through its parents: the ids and the
// name of its input device, its serial number from the input device's unique id or else the bus device's
// serial.
RegistryDeviceProperties udevDeviceProperties(udev_device* device);

} // namespace fw
