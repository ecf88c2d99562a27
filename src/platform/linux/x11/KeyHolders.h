#pragma once

#include "platform/linux/x11/XcbConnection.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace fw {

// A keyboard device, whether it is the XTest one that every client's synthetic keys come from, and the
// master keyboard it feeds.
struct KeyDevice {
    std::uint16_t id = 0;
    bool synthetic = false;
    std::uint16_t master = 0;
};

// One key the core keyboard counts as down, and the keyboard devices that hold it.
struct HeldKey {
    xcb_keycode_t keycode = 0;
    std::vector<KeyDevice> devices;
};

// The keys of the core keyboard that are down and that `wanted` picks, each with the keyboard devices
// holding it. The server keeps key state per device: only the device that holds a key can let it go, and a
// key pressed on one device stays counted on it when another lets the core keyboard go. Asks the devices
// only when a wanted key is down.
std::vector<HeldKey> heldKeys(const XcbConnection& x, const std::function<bool(xcb_keycode_t)>& wanted);

} // namespace fw
