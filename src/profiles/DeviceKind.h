#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace fw {

// The two families of multitouch devices. Binding keys and JSON spell a kind by its case name; log lines
// use its label.
enum class DeviceKind { magicMouse, trackpad };

template <> struct EnumStrings<DeviceKind> {
    static constexpr std::array<std::string_view, 2> names{"magicMouse", "trackpad"};
};

// "Trackpad" or "Magic Mouse".
std::string_view label(DeviceKind kind);

// Magic Mice report family id 112 or 113; every other id, and -1 for a device whose id cannot be read,
// is taken for a trackpad.
DeviceKind deviceKindForFamilyID(std::int64_t familyID);

} // namespace fw
