#pragma once

#include "base/ManualExecutor.h"
#include "platform/linux/LinuxPlatform.h"
#include "support/TemporaryFolder.h"

namespace fw {

// The Linux platform as the program builds it on GNOME Shell's Wayland session, on the session bus that
// DBUS_SESSION_BUS_ADDRESS names (a test's private one).
struct GnomeWaylandPlatform {
    explicit GnomeWaylandPlatform(EventLog& log)
        : platform(log, mainQueue, folder / "defaults.json",
                   tl::unexpected(std::string("the session is Wayland")),
                   LinuxSession{LinuxSession::Kind::wayland,
                                LinuxSession::Compositor::gnomeShell,
                                {DesktopFamily::gnome, "GNOME"}}) {}

    TemporaryFolder folder;
    ManualExecutor mainQueue;
    LinuxPlatform platform;
};

} // namespace fw
