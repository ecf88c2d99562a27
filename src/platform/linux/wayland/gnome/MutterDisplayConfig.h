#pragma once

#include "platform/Displays.h"
#include "platform/linux/dbus/SdBus.h"

#include <mutex>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

// One monitor as mutter names it, from the EDID it read where the monitor has one.
struct MutterMonitor {
    std::string connector{};   // "DP-1", as the kernel names it
    std::string vendor{};      // the manufacturer's three-letter id ("DEL")
    std::string product{};     // the product name, or the product code as "0x1234" where there is none
    std::string serial{};      // the serial text, or the serial number as "0x0000abcd" where there is none
    std::string displayName{}; // what GNOME's display settings call it ("Dell 24\"")
    bool operator==(const MutterMonitor&) const = default;
};

// The numbers profiles store a display by, as far as mutter's texts give them: the manufacturer id always
// (packed as the EDID stores it), the product code and serial number only where mutter wrote them as
// numbers; zero for what it named instead.
DisplayHardware hardwareOf(const MutterMonitor& monitor);

// GNOME's own view of the monitors (org.gnome.Mutter.DisplayConfig on the session bus), which every client
// may read. Any thread; calls are serialised.
class MutterDisplayConfig {
public:
    // sessionBus: the bus address, empty for the user's own.
    explicit MutterDisplayConfig(std::string sessionBus = {})
        : sessionBus_(std::move(sessionBus)) {}

    // The monitors mutter drives, lit or not, in its order. The failure says why in the bus's words.
    tl::expected<std::vector<MutterMonitor>, std::string> monitors();

private:
    std::string sessionBus_;
    std::mutex lock_; // guards bus_
    std::optional<SdBus> bus_;
};

} // namespace fw
