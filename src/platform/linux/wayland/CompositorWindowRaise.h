#pragma once

#include "platform/RunningApplication.h"
#include "platform/linux/wayland/CompositorWindows.h"

#include <string>

namespace fw {

// Brings the window of that process and title to the front through the compositor's channel, shown again
// first where it is minimised. A Wayland compositor raises a window at its own program's request only with
// a token of the person's latest input, which a second start of the program or a click in the desktop's
// tray does not carry. False where the channel lists no such window or the compositor refused.
bool raiseWindow(CompositorWindows& windows, ProcessId pid, const std::string& title);

} // namespace fw
