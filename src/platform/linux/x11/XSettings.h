#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <xcb/xcb.h>

namespace fw {

class XcbConnection;

// The integer setting of this name ("Net/DoubleClickTime") in the bytes of an _XSETTINGS_SETTINGS property,
// which a settings daemon publishes on the owner of _XSETTINGS_S<screen>. Nothing when the setting is absent,
// is not an integer, or the bytes are cut short or malformed.
std::optional<std::int32_t> xsettingsInteger(std::span<const std::uint8_t> bytes, std::string_view name);

// The desktop's double-click speed in seconds, as the settings daemon of the connection's screen publishes it
// now (Net/DoubleClickTime, in milliseconds). Nothing without a daemon, or when it publishes no positive
// speed. Asks the server, a few round trips.
std::optional<double> xsettingsDoubleClickSeconds(const XcbConnection& connection);
// The same from the settings of that daemon's window, one round trip.
std::optional<double> xsettingsDoubleClickSeconds(const XcbConnection& connection, xcb_window_t owner);
// The window of the connection's screen's settings daemon; none without one.
xcb_window_t xsettingsOwner(const XcbConnection& connection);

} // namespace fw
