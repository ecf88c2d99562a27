#pragma once

#include "platform/DesktopAccess.h"
#include "platform/linux/x11/X11Session.h"

#include <optional>

namespace fw {

// This desktop's reach as the X server and udev tell it. The server's part is asked once, as the session
// does not change under a running program; the trackpads' nodes are looked at on every read, so joining
// the input group or plugging a trackpad in shows. Main thread.
class LinuxDesktopAccess final : public DesktopAccess {
public:
    explicit LinuxDesktopAccess(X11Display display);

    DesktopReadings read() override;

private:
    X11Display display_;
    std::optional<DesktopReadings> server_;
};

} // namespace fw
