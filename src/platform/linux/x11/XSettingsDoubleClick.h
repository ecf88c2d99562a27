#pragma once

#include "platform/linux/x11/XcbConnection.h"

#include <optional>

namespace fw {

// The desktop's double-click speed as the settings daemon of the connection's screen publishes it (see
// xsettingsDoubleClickSeconds), read at the first use and again only once the server has told of a change:
// the daemon's settings changed, or another daemon (or none) serves them. The connection's root must have
// its structure events selected (a new daemon announces itself through them); the events that tell come to
// handle, from whoever reads the connection's events. One thread at a time, the connection's.
class XSettingsDoubleClick {
public:
    explicit XSettingsDoubleClick(const XcbConnection& connection)
        : connection_(connection) {}

    // Nothing where no daemon publishes a speed.
    std::optional<double> seconds();
    void handle(const xcb_generic_event_t& event);

private:
    const XcbConnection& connection_;
    xcb_window_t owner_ = XCB_NONE;              // watched for its settings and its end
    std::optional<std::optional<double>> known_; // none: read at the next use
};

} // namespace fw
