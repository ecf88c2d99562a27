#include "platform/linux/x11/Edid.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace fw {

namespace {

constexpr std::size_t blockSize = 128;
constexpr std::array<std::uint8_t, 8> header{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
// The four 18-byte descriptors of the base block, and the tag of the one that holds the product name.
constexpr std::array<std::size_t, 4> descriptors{54, 72, 90, 108};
constexpr std::uint8_t productNameTag = 0xFC;

std::optional<std::string> productName(std::span<const std::uint8_t> block) {
    for (const std::size_t at : descriptors) {
        const auto d = block.subspan(at, 18);
        if (d[0] != 0 || d[1] != 0 || d[3] != productNameTag) {
            continue;
        }
        // Up to 13 characters, ended by a line feed and padded with spaces.
        std::string name(d.begin() + 5, d.end());
        name = name.substr(0, name.find('\n'));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty() && std::ranges::all_of(name, [](char c) { return c >= 0x20 && c < 0x7F; })) {
            return name;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<EdidIdentity> decodeEdid(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < blockSize || !std::equal(header.begin(), header.end(), bytes.begin())) {
        return std::nullopt;
    }
    const auto block = bytes.first(blockSize);
    if (std::accumulate(block.begin(), block.end(), 0u) % 256 != 0) {
        return std::nullopt;
    }
    EdidIdentity identity;
    identity.hardware.vendor = static_cast<std::uint32_t>(block[8] << 8 | block[9]);
    identity.hardware.model = static_cast<std::uint32_t>(block[10] | block[11] << 8);
    identity.hardware.serial =
        static_cast<std::uint32_t>(block[12]) | static_cast<std::uint32_t>(block[13]) << 8 |
        static_cast<std::uint32_t>(block[14]) << 16 | static_cast<std::uint32_t>(block[15]) << 24;
    identity.name = productName(block);
    return identity;
}

} // namespace fw
