/*
 * Toggles show desktop by remembering the ids of the windows it minimised. A call restores those
 * still minimised; when none are, it minimises every shown window and keeps the ids the compositor
 * accepted, in stacking order.
 */
#include "platform/linux/wayland/MinimizedDesktop.h"

#include <algorithm>

namespace fw {

tl::expected<void, std::string> MinimizedDesktop::toggle() {
    const std::lock_guard guard(lock_);
    const auto windows = windows_.windows();
    const auto stillMinimized = [&](CompositorWindowId id) {
        const auto found = std::ranges::find(windows, id, &CompositorWindow::id);
        return found != windows.end() && found->minimized;
    };
    std::vector<CompositorWindowId> restorable;
    // Windows the person restored or closed since are dropped. minimized_ is cleared in either
    // case, so the same set is never restored twice.
    std::ranges::copy_if(minimized_, std::back_inserter(restorable), stillMinimized);
    minimized_.clear();
    if (!restorable.empty()) {
        restore(restorable);
        return {};
    }
    for (const auto& window : windows) {
        if (!window.minimized && windows_.setMinimized(window.id, true)) {
            minimized_.push_back(window.id);
        }
    }
    // Fails only if some window was shown and none took the minimise; with nothing shown it
    // succeeds without doing anything.
    if (minimized_.empty() && std::ranges::any_of(windows, [](const auto& w) { return !w.minimized; })) {
        return tl::unexpected(std::string("the compositor did not minimise the windows"));
    }
    return {};
}

// Needs a non-empty list. The last id was topmost when minimised, so activating it puts it in
// front again.
void MinimizedDesktop::restore(const std::vector<CompositorWindowId>& minimized) {
    for (const auto id : minimized) {
        (void)windows_.setMinimized(id, false);
    }
    (void)windows_.activate(minimized.back());
}

} // namespace fw
