/*
 * Finds the desktop's double-click interval in seconds, through the GNOME mouse schema or KDE's
 * kdeglobals file. An unreadable, missing, unparsable or non-positive setting falls back to 0.5.
 */
#include "platform/linux/DesktopDoubleClick.h"

#include "platform/linux/GnomeSettings.h"
#include "platform/linux/SettingsFiles.h"

#include <charconv>
#include <optional>

namespace fw {

namespace {

constexpr double fallback = 0.5;

std::optional<double> seconds(int milliseconds) {
    // Milliseconds to seconds: 400 gives 0.4; zero or less counts as unset.
    return milliseconds > 0 ? std::optional(milliseconds / 1000.0) : std::nullopt;
}

std::optional<double> gnome() {
    // No schema, or no double-click key in it, gives the fallback.
    const auto settings = GnomeSettings::open("org.gnome.desktop.peripherals.mouse");
    return settings && settings->has("double-click")
               ? seconds(g_variant_get_int32(settings->value("double-click").get()))
               : std::nullopt;
}

std::optional<double> kde(const std::filesystem::path& configHome) {
    const auto text = readTextFile(configHome / "kdeglobals");
    const auto value = text ? settingsValue(*text, "KDE", "DoubleClickInterval") : std::nullopt;
    int milliseconds = 0;
    // from_chars needs digits at the very start: " 400" fails, while "400ms" reads as 400.
    if (!value ||
        std::from_chars(value->data(), value->data() + value->size(), milliseconds).ec != std::errc()) {
        return std::nullopt;
    }
    return seconds(milliseconds);
}

} // namespace

double desktopDoubleClickInterval(DesktopFamily family, const std::filesystem::path& configHome) {
    switch (family) {
    case DesktopFamily::gnome:
        return gnome().value_or(fallback);
    case DesktopFamily::kde:
        return kde(configHome).value_or(fallback);
    case DesktopFamily::other:
        break;
    }
    return fallback;
}

} // namespace fw
