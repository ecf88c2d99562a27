#pragma once

#include "platform/Displays.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace fw {

// What a monitor's EDID says about it: the numbers profiles store a display by, and the name it gives
// itself, when it gives one.
struct EdidIdentity {
    DisplayHardware hardware;
    std::optional<std::string> name;
    bool operator==(const EdidIdentity&) const = default;
};

// Decodes the base block of an EDID: the manufacturer id as the big-endian 16-bit number it is stored as,
// the product code and the serial number (both little-endian), and the display product name descriptor.
// Nothing when the bytes are no EDID: too short, a wrong header or a wrong checksum.
std::optional<EdidIdentity> decodeEdid(std::span<const std::uint8_t> bytes);

} // namespace fw
