#pragma once

#include <fmt/format.h>
#include <linux/input.h>
#include <string>
#include <vector>

namespace fw::testing {

// Every key from Escape to the microphone mute: what a full keyboard has.
inline std::vector<unsigned> fullKeyboardKeys() {
    std::vector<unsigned> codes;
    for (unsigned code = KEY_ESC; code <= KEY_MICMUTE; ++code) {
        codes.push_back(code);
    }
    return codes;
}

// What the keyboard at `node` answers when asked for its keys and for those that are down, in umockdev's
// ioctl format.
inline std::string keyboardIoctls(const std::string& node, const std::vector<unsigned>& keys,
                                  const std::vector<unsigned>& down = {}) {
    const auto bits = [](const std::vector<unsigned>& codes) {
        std::vector<unsigned char> bytes(96);
        for (const unsigned code : codes) {
            bytes[code / 8] |= 1u << (code % 8);
        }
        std::string text;
        for (const unsigned char byte : bytes) {
            text += fmt::format("{:02X}", byte);
        }
        return text;
    };
    return fmt::format("@DEV {}\nEVIOCGBIT(1) 96 {}\nEVIOCGKEY(0) 96 {}\n", node, bits(keys), bits(down));
}

} // namespace fw::testing
