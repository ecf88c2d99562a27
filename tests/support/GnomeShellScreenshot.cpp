#include "support/GnomeShellScreenshot.h"

#include "platform/linux/dbus/SdBus.h"

namespace fw {

tl::expected<void, std::string> gnomeShellScreenshot(const std::string& busAddress, int x, int y, int width,
                                                     int height, const std::filesystem::path& file) {
    auto bus = SdBus::session(busAddress);
    if (!bus) {
        return tl::unexpected(bus.error());
    }
    // Held while the connection lasts; not queued behind an owner, so a second holder fails at once.
    constexpr std::uint32_t doNotQueue = 4;
    const auto named = bus->call(
        {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName"},
        [](sd_bus_message* m) { return sd_bus_message_append(m, "su", "org.gnome.Screenshot", doNotQueue); });
    if (!named) {
        return named;
    }
    int taken = 0;
    const auto called = bus->call(
        {"org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
         "ScreenshotArea"},
        [&](sd_bus_message* m) {
            return sd_bus_message_append(m, "iiiibs", x, y, width, height, 0, file.c_str());
        },
        [&](sd_bus_message* m) { return sd_bus_message_read(m, "b", &taken); });
    if (!called) {
        return called;
    }
    return taken ? tl::expected<void, std::string>{}
                 : tl::unexpected(std::string("GNOME Shell did not take the picture"));
}

} // namespace fw
