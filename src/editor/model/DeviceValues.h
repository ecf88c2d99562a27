#pragma once

#include "editor/model/FieldSpec.h"
#include "editor/model/FieldValue.h"
#include "profiles/InputDeviceRef.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// The value keys for a touch device kind and for the one physical input device a trigger is tied to.
namespace DeviceKeys {
inline constexpr std::string_view device = "device";       // "trackpad" or "magicMouse"
inline constexpr std::string_view vendor = "devVendor";    // int
inline constexpr std::string_view product = "devProduct";  // int
inline constexpr std::string_view serial = "devSerial";    // string
inline constexpr std::string_view name = "devName";        // string
inline constexpr std::string_view anyDevice = "anyDevice"; // bool; true: not tied to the recorded device
} // namespace DeviceKeys

// The first field of the touch trigger kinds: trackpad or Magic Mouse. Built once and shared.
const FieldSpec& deviceField();

// "Trackpad", "Magic Mouse", or "?" for anything else.
std::string deviceSentenceName(const FieldValues& values);

// Writes the device's members into the device keys and removes those it lacks; none removes them all.
// "anyDevice" is left alone.
void setMouseDeviceRef(const std::optional<InputDeviceRef>& device, FieldValues& values);

// The recorded device, or none when no vendor or product is recorded and serial and name are absent or empty.
std::optional<InputDeviceRef> capturedMouseDeviceRef(const FieldValues& values);

// The device a trigger built from these values is tied to: none while "anyDevice" is true.
std::optional<InputDeviceRef> scopedDevice(const FieldValues& values);

// " (only “name”)" for a trigger tied to a device, else empty.
std::string scopeSentenceSuffix(const FieldValues& values);

// "@" + the device's match key for a trigger tied to a device, else empty.
std::string scopeIdentitySuffix(const FieldValues& values);

// The recorded device's name for sentences: its name, else its serial, else "unknown device".
std::string recordedDeviceName(const FieldValues& values);

} // namespace fw
