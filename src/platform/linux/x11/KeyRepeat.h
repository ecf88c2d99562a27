#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <xcb/xcb.h>

namespace fw {

// The core keyboard's auto-repeat as the server's keyboard extension keeps it: whether keys repeat at all,
// which of them do, and how soon and how often. A server without the extension repeats every key at its
// default pace. Read on a connection of its own, which it closes: a client that uses the extension no
// longer hears of new keyboard maps the way the others do.
struct KeyRepeat {
    bool enabled = true;
    std::chrono::milliseconds delay{660};
    std::chrono::milliseconds interval{40};
    std::array<std::uint8_t, 32> perKey{}; // a bit for each key code; all set when the server did not say

    KeyRepeat() { perKey.fill(0xff); }
    static KeyRepeat load(const std::string& display);
    bool repeats(xcb_keycode_t keycode) const {
        return enabled && (perKey[keycode / 8] >> (keycode % 8) & 1) != 0;
    }
};

} // namespace fw
