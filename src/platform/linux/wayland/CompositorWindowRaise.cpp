/*
 * Finds the topmost window a predicate picks, shows it again if minimised, then activates it.
 * raiseWindow narrows the pick to one process id and title, and reduces the result to a yes or no.
 */
#include "platform/linux/wayland/CompositorWindowRaise.h"

#include <algorithm>

namespace fw {

bool raiseWindow(CompositorWindows& windows, ProcessId pid, const std::string& title) {
    const auto raised = raiseTopmost(
        windows, [&](const CompositorWindow& window) { return window.pid == pid && window.title == title; });
    // False both when no window matched (empty optional) and when the compositor refused a step (a
    // WindowResult holding a failure).
    return raised && raised->has_value();
}

std::optional<WindowResult<void>> raiseTopmost(CompositorWindows& windows,
                                               const std::function<bool(const CompositorWindow&)>& picked) {
    const auto listed = windows.windows();
    // windows() lists bottom to top, so searching in reverse makes the first match the topmost.
    const auto found = std::find_if(listed.rbegin(), listed.rend(), picked);
    if (found == listed.rend()) {
        return std::nullopt;
    }
    if (found->minimized) {
        // A failed un-minimise is returned at once and activation is not tried.
        if (auto shown = windows.setMinimized(found->id, false); !shown) {
            return shown;
        }
    }
    return windows.activate(found->id);
}

} // namespace fw
