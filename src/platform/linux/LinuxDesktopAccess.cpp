#include "platform/linux/LinuxDesktopAccess.h"

#include "platform/linux/evdev/TouchpadDiscovery.h"
#include "platform/linux/x11/XcbConnection.h"

#include <unistd.h>

namespace fw {

namespace {

DesktopReadings readServer(const X11Display& display) {
    DesktopReadings readings;
    if (!display) {
        readings.displayProblem = display.error();
        return readings;
    }
    auto connection = XcbConnection::open(*display);
    if (!connection) {
        readings.displayProblem = connection.error();
        return readings;
    }
    readings.display = *display;
    if (const auto& xinput = (*connection)->xinput()) {
        readings.xinput = std::to_string(xinput->majorVersion) + "." + std::to_string(xinput->minorVersion);
        readings.xinputUsable = xinput->atLeast(2, 2);
    }
    readings.xtest = (*connection)->xtest().has_value();
    return readings;
}

} // namespace

LinuxDesktopAccess::LinuxDesktopAccess(X11Display display)
    : display_(std::move(display)) {}

DesktopReadings LinuxDesktopAccess::read() {
    if (!server_) {
        server_ = readServer(display_);
    }
    DesktopReadings readings = *server_;
    if (const UdevPtr<udev> context{udev_new()}) {
        for (const TouchpadNode& node : findTouchpads(context.get())) {
            ++readings.trackpads;
            readings.readableTrackpads += ::access(node.devnode.c_str(), R_OK) == 0 ? 1 : 0;
        }
    }
    return readings;
}

} // namespace fw
