#include "platform/linux/wayland/gnome/MutterDisplayConfig.h"

#include <charconv>
#include <string_view>

namespace fw {

namespace {

constexpr DbusMethod getCurrentState{"org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                                     "org.gnome.Mutter.DisplayConfig", "GetCurrentState"};

// A number mutter wrote as "0x…"; none for a name.
std::uint32_t hexNumber(std::string_view text) {
    std::uint32_t value = 0;
    if (!text.starts_with("0x") || text.size() == 2) {
        return 0;
    }
    const auto [end, failure] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    return failure == std::errc() && end == text.data() + text.size() ? value : 0;
}

// The monitors of GetCurrentState's reply: serial, then a((ssss)a(siiddada{sv})a{sv}).
int readMonitors(sd_bus_message* m, std::vector<MutterMonitor>& monitors) {
    std::uint32_t serial = 0;
    int result = sd_bus_message_read(m, "u", &serial);
    if (result < 0 || (result = sd_bus_message_enter_container(m, 'a', "((ssss)a(siiddada{sv})a{sv})")) < 0) {
        return result;
    }
    while ((result = sd_bus_message_enter_container(m, 'r', "(ssss)a(siiddada{sv})a{sv}")) > 0) {
        const char* texts[4] = {};
        const char* displayName = "";
        MutterMonitor monitor;
        if ((result = sd_bus_message_read(m, "(ssss)", &texts[0], &texts[1], &texts[2], &texts[3])) < 0 ||
            (result = sd_bus_message_skip(m, "a(siiddada{sv})")) < 0 ||
            (result = readBasicProperty(m, "display-name", 's', &displayName)) < 0 ||
            (result = sd_bus_message_exit_container(m)) < 0) {
            return result;
        }
        monitor.connector = texts[0];
        monitor.vendor = texts[1];
        monitor.product = texts[2];
        monitor.serial = texts[3];
        monitor.displayName = displayName;
        monitors.push_back(std::move(monitor));
    }
    return result < 0 ? result : sd_bus_message_exit_container(m);
}

} // namespace

DisplayHardware hardwareOf(const MutterMonitor& monitor) {
    DisplayHardware hardware{
        .vendor = 0, .model = hexNumber(monitor.product), .serial = hexNumber(monitor.serial)};
    // Three capitals, five bits each from 'A' = 1: how an EDID stores the manufacturer.
    if (monitor.vendor.size() == 3) {
        for (const char letter : monitor.vendor) {
            if (letter < 'A' || letter > 'Z') {
                hardware.vendor = 0;
                break;
            }
            hardware.vendor = (hardware.vendor << 5) | static_cast<std::uint32_t>(letter - 'A' + 1);
        }
    }
    return hardware;
}

tl::expected<std::vector<MutterMonitor>, std::string> MutterDisplayConfig::monitors() {
    const std::lock_guard guard(lock_);
    if (!bus_) {
        auto opened = SdBus::session(sessionBus_);
        if (!opened) {
            return tl::unexpected(opened.error());
        }
        bus_.emplace(std::move(*opened));
    }
    std::vector<MutterMonitor> monitors;
    const auto read =
        bus_->call(getCurrentState, {}, [&](sd_bus_message* reply) { return readMonitors(reply, monitors); });
    if (!read) {
        bus_.reset(); // a bus that went away is reached afresh next time
        return tl::unexpected(read.error());
    }
    return monitors;
}

} // namespace fw
