#pragma once

#include "platform/RunningApplication.h"
#include "platform/linux/WindowResult.h"
#include "platform/linux/wayland/CompositorWindows.h"

#include <functional>
#include <optional>
#include <string>

namespace fw {

// Brings the window of that process and title to the front through the compositor's channel, shown again
// first where it is minimised. A Wayland compositor raises a window at its own program's request only with
// a token of the person's latest input, which a second start of the program or a click in the desktop's
// tray does not carry. False where the channel lists no such window or the compositor refused.
bool raiseWindow(CompositorWindows& windows, ProcessId pid, const std::string& title);

// Likewise the topmost window that `picked` picks; nothing where the channel lists none.
std::optional<WindowResult<void>> raiseTopmost(CompositorWindows& windows,
                                               const std::function<bool(const CompositorWindow&)>& picked);

} // namespace fw
