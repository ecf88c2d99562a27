#include "platform/linux/wayland/CompositorWindowRaise.h"

#include <algorithm>

namespace fw {

bool raiseWindow(CompositorWindows& windows, ProcessId pid, const std::string& title) {
    const auto listed = windows.windows();
    const auto found = std::ranges::find_if(
        listed, [&](const CompositorWindow& window) { return window.pid == pid && window.title == title; });
    if (found == listed.end()) {
        return false;
    }
    if (found->minimized && !windows.setMinimized(found->id, false)) {
        return false;
    }
    return windows.activate(found->id).has_value();
}

} // namespace fw
