/*
 * Reads and writes the device entries of a field-value map: the touch device kind that the
 * trigger's first field chooses, and the recorded physical input device a trigger may be tied to.
 * setMouseDeviceRef spreads an InputDeviceRef over four keys and capturedMouseDeviceRef rebuilds
 * it from them, treating a record with nothing in it as none. scopedDevice adds the "anyDevice"
 * switch on top of that, and the two suffix functions turn its result into sentence text and into
 * an identity tag.
 */
#include "editor/model/DeviceValues.h"

namespace fw {

const FieldSpec& deviceField() {
    // A function-local static is built on the first call and kept for the program's life, so every
    // caller gets a reference to the same object.
    static const FieldSpec field{
        .key = std::string(DeviceKeys::device),
        .label = "Device",
        .help = "Which device this gesture is performed on.",
        .kind = FieldKinds::Enumeration{{
            enumOption("trackpad", "Trackpad"),
            enumOption("magicMouse", "Magic Mouse"),
        }},
        .optional = false,
        .advanced = false,
        .defaultText = {},
        .showWhen = {},
    };
    return field;
}

std::string deviceSentenceName(const FieldValues& values) {
    const auto device = stringValue(values, DeviceKeys::device);
    if (device == "magicMouse") {
        return "Magic Mouse";
    }
    if (device == "trackpad") {
        return "Trackpad";
    }
    // An absent key or any other stored text lands here.
    return "?";
}

void setMouseDeviceRef(const std::optional<InputDeviceRef>& device, FieldValues& values) {
    // A default-constructed ref stands in for none, so clearing runs through the same four
    // setOrRemove calls as writing.
    const InputDeviceRef none;
    const InputDeviceRef& d = device ? *device : none;
    setOrRemove(values, DeviceKeys::vendor, d.vendorID);
    setOrRemove(values, DeviceKeys::product, d.productID);
    setOrRemove(values, DeviceKeys::serial, d.serial);
    setOrRemove(values, DeviceKeys::name, d.name);
}

std::optional<InputDeviceRef> capturedMouseDeviceRef(const FieldValues& values) {
    InputDeviceRef device{
        .vendorID = intValue(values, DeviceKeys::vendor),
        .productID = intValue(values, DeviceKeys::product),
        .serial = stringValue(values, DeviceKeys::serial),
        .name = stringValue(values, DeviceKeys::name),
    };
    const auto emptyText = [](const std::optional<std::string>& text) { return !text || text->empty(); };
    // A record whose serial and name are both empty strings, with no vendor or product, still
    // reads as no device.
    if (!device.vendorID && !device.productID && emptyText(device.serial) && emptyText(device.name)) {
        return std::nullopt;
    }
    return device;
}

std::optional<InputDeviceRef> scopedDevice(const FieldValues& values) {
    // Only a stored true unties the trigger; an absent key counts as tied to the recorded device.
    if (boolValue(values, DeviceKeys::anyDevice) == true) {
        return std::nullopt;
    }
    return capturedMouseDeviceRef(values);
}

std::string recordedDeviceName(const FieldValues& values) {
    if (auto name = stringValue(values, DeviceKeys::name)) {
        return *name;
    }
    if (auto serial = stringValue(values, DeviceKeys::serial)) {
        return *serial;
    }
    return "unknown device";
}

std::string scopeSentenceSuffix(const FieldValues& values) {
    // Whether to add the suffix depends on scopedDevice, but the quoted text comes from
    // recordedDeviceName.
    return scopedDevice(values) ? " (only “" + recordedDeviceName(values) + "”)" : "";
}

std::string scopeIdentitySuffix(const FieldValues& values) {
    const auto device = scopedDevice(values);
    // Two triggers that differ only in their device get different identities through this tag.
    return device ? "@" + device->matchKey() : "";
}

} // namespace fw
