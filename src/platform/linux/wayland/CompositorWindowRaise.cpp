#include "platform/linux/wayland/CompositorWindowRaise.h"

#include <algorithm>
#include <ranges>

namespace fw {

bool raiseWindow(CompositorWindows& windows, ProcessId pid, const std::string& title) {
    const auto raised = raiseTopmost(
        windows, [&](const CompositorWindow& window) { return window.pid == pid && window.title == title; });
    return raised && raised->has_value();
}

std::optional<WindowResult<void>> raiseTopmost(CompositorWindows& windows,
                                               const std::function<bool(const CompositorWindow&)>& picked) {
    const auto listed = windows.windows();
    const auto topFirst = listed | std::views::reverse;
    const auto found = std::ranges::find_if(topFirst, picked);
    if (found == topFirst.end()) {
        return std::nullopt;
    }
    if (found->minimized) {
        if (auto shown = windows.setMinimized(found->id, false); !shown) {
            return shown;
        }
    }
    return windows.activate(found->id);
}

} // namespace fw
