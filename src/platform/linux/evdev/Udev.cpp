#include "platform/linux/evdev/Udev.h"

#include <charconv>
#include <cstring>

namespace fw {
namespace {

std::optional<std::int64_t> hexNumber(const std::optional<std::string>& text) {
    std::int64_t value = 0;
    if (!text) {
        return std::nullopt;
    }
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value, 16);
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

// The first of the attributes that some device up the chain has.
std::optional<std::string> firstInherited(udev_device* device, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (auto value = inheritedAttribute(device, name)) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

void forEachInputDevice(udev* context, const std::function<void(udev_device*)>& visit) {
    const UdevPtr<udev_enumerate> enumerate(udev_enumerate_new(context));
    if (!enumerate) {
        return;
    }
    udev_enumerate_add_match_subsystem(enumerate.get(), "input");
    udev_enumerate_scan_devices(enumerate.get());
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
        const UdevPtr<udev_device> device(
            udev_device_new_from_syspath(context, udev_list_entry_get_name(entry)));
        if (device) {
            visit(device.get());
        }
    }
}

bool udevFlag(udev_device* device, const char* property) {
    const char* value = udev_device_get_property_value(device, property);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

UdevPtr<udev_monitor> inputMonitor(udev* context) {
    UdevPtr<udev_monitor> monitor(context ? udev_monitor_new_from_netlink(context, "udev") : nullptr);
    if (monitor) {
        udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "input", nullptr);
        udev_monitor_enable_receiving(monitor.get());
    }
    return monitor;
}

std::optional<std::string> inheritedAttribute(udev_device* device, const char* name) {
    for (udev_device* at = device; at != nullptr; at = udev_device_get_parent(at)) {
        const char* value = udev_device_get_sysattr_value(at, name);
        if (value == nullptr) {
            continue;
        }
        std::string text(value);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        if (!text.empty()) {
            return text;
        }
    }
    return std::nullopt;
}

RegistryDeviceProperties udevDeviceProperties(udev_device* device) {
    // The input device (inputN) carries id/…, name and uniq; a USB parent carries idVendor, product, serial.
    return {.vendorID = hexNumber(firstInherited(device, {"id/vendor", "idVendor"})),
            .productID = hexNumber(firstInherited(device, {"id/product", "idProduct"})),
            .serialNumber = firstInherited(device, {"uniq", "serial"}),
            .product = firstInherited(device, {"name", "product"})};
}

} // namespace fw
