#include "platform/linux/evdev/Udev.h"

#include <charconv>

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
