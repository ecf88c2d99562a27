#pragma once

#include "log/EventLog.h"
#include "platform/linux/dbus/BusService.h"
#include "platform/linux/wayland/CompositorDisplays.h"

#include <chrono>
#include <string>

namespace fw {

// How long the very first read waits for mutter's first answer, which a mutter that is not busy gives at
// once: the program's first window action finds its displays named rather than anonymous.
inline constexpr auto firstMonitorAnswerWait = std::chrono::milliseconds(300);

// GNOME's identities of its monitors, for those whose EDID the kernel does not show: the numbers as far as
// mutter gives them and the name its display settings use. Mutter is asked on a thread of their own, at
// once and again each time it tells that its monitors changed (on bus, where there is one; without, every
// read asks again for the next), and a read answers with what it said last: a window action, the settings
// window or the editor's screen list never waits for a mutter that is paused or slow, beyond the very first
// read's short wait. While mutter does not answer, its last answer stands, and the log says so once.
// sessionBus: the bus to reach mutter on, empty for the user's own.
MonitorIdentities mutterMonitorIdentities(EventLog& log, BusService* bus, std::string sessionBus = {});

} // namespace fw
