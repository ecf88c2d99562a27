#pragma once

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace fw {

// A 128-byte EDID base block as a monitor would report it: the manufacturer's three letters, a product code,
// a serial number and, when given, a product name descriptor; its checksum is right.
inline std::vector<std::uint8_t> edidBytes(const char (&manufacturer)[4], std::uint16_t product,
                                           std::uint32_t serial, const std::string& name = "") {
    std::vector<std::uint8_t> block(128, 0);
    const std::uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(std::begin(header), std::end(header), block.begin());
    // Three letters of five bits each, 'A' = 1, big-endian.
    const auto letter = [&](int i) { return static_cast<unsigned>(manufacturer[i] - 'A' + 1); };
    const unsigned id = letter(0) << 10 | letter(1) << 5 | letter(2);
    block[8] = static_cast<std::uint8_t>(id >> 8);
    block[9] = static_cast<std::uint8_t>(id);
    block[10] = static_cast<std::uint8_t>(product);
    block[11] = static_cast<std::uint8_t>(product >> 8);
    for (int i = 0; i < 4; ++i) {
        block[12 + i] = static_cast<std::uint8_t>(serial >> (8 * i));
    }
    block[18] = 1; // version 1.4
    block[19] = 4;
    if (!name.empty()) {
        // The third descriptor: tag 0xFC, up to 13 characters, a line feed, then spaces.
        const std::size_t at = 90;
        block[at + 3] = 0xFC;
        std::string text = name.substr(0, 13);
        if (text.size() < 13) {
            text += '\n';
        }
        text.resize(13, ' ');
        std::copy(text.begin(), text.end(), block.begin() + at + 5);
    }
    const unsigned sum = std::accumulate(block.begin(), block.end() - 1, 0u);
    block[127] = static_cast<std::uint8_t>((256 - sum % 256) % 256);
    return block;
}

} // namespace fw
