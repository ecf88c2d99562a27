/*
 * Reads go straight to the compositor channel, while moves and resizes only edit a per-window
 * pending frame in pending_. The first pending frame schedules one flushAll on the writes
 * executor. A read, fullscreen change or minimize of a window first flushes that window's frame,
 * so the channel sees the gathered frame before anything that depends on it. The destructor
 * flushes whatever is left.
 */
#include "platform/linux/wayland/CompositorAccessibleWindows.h"

namespace fw {

std::optional<WindowOwner> CompositorAccessibleWindows::activeWindow() {
    const auto active = channel_.activeWindow();
    if (!active) {
        return std::nullopt;
    }
    return WindowOwner{active->id, active->pid};
}

std::vector<WindowOwner> CompositorAccessibleWindows::stack() {
    std::vector<WindowOwner> owners;
    for (const CompositorWindow& window : channel_.windows()) {
        owners.push_back({window.id, window.pid});
    }
    return owners;
}

WindowResult<Rect> CompositorAccessibleWindows::frame(WindowKey window) {
    return read(window).map(&CompositorWindow::frame);
}

WindowResult<void> CompositorAccessibleWindows::move(WindowKey window, Point origin) {
    return pendingFrame(window).map([&](Rect* frame) { frame->origin = origin; });
}

WindowResult<void> CompositorAccessibleWindows::resize(WindowKey window, Size size) {
    return pendingFrame(window).map([&](Rect* frame) { frame->size = size; });
}

WindowResult<std::string> CompositorAccessibleWindows::title(WindowKey window) {
    return read(window).map(&CompositorWindow::title);
}

WindowResult<bool> CompositorAccessibleWindows::fullScreen(WindowKey window) {
    return read(window).map(&CompositorWindow::fullScreen);
}

WindowResult<void> CompositorAccessibleWindows::setFullScreen(WindowKey window, bool on) {
    flush(window);
    return channel_.setFullScreen(window, on);
}

WindowResult<bool> CompositorAccessibleWindows::minimized(WindowKey window) {
    return read(window).map(&CompositorWindow::minimized);
}

WindowResult<void> CompositorAccessibleWindows::setMinimized(WindowKey window, bool minimized) {
    flush(window);
    if (minimized) {
        return channel_.setMinimized(window, true);
    }
    // Unminimizing also activates the window, but only once the channel has accepted the
    // unminimize.
    return channel_.setMinimized(window, false).and_then([&] { return channel_.activate(window); });
}

WindowResult<Rect*> CompositorAccessibleWindows::pendingFrame(WindowKey window) {
    // A window that is already gathering keeps its pending frame, so a resize after a move changes
    // the size of the moved frame rather than the window's current one.
    if (const auto found = pending_.find(window); found != pending_.end()) {
        return &found->second;
    }
    const auto now = channel_.window(window);
    if (!now) {
        return tl::unexpected(now.error());
    }
    // Only the write that starts an empty batch schedules the flush; later ones join it. alive_ is
    // captured weakly, so a flush that runs after this object is destroyed does nothing.
    if (pending_.empty()) {
        writes_.postAfterCurrent([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock()) {
                flushAll();
            }
        });
    }
    // Seeded with the current frame, so a move alone keeps the size and a resize alone keeps the
    // origin.
    return &pending_.emplace(window, now->frame).first->second;
}

void CompositorAccessibleWindows::flush(WindowKey window) {
    const auto found = pending_.find(window);
    if (found == pending_.end()) {
        return;
    }
    // Copied and erased before sending, so flushAll's loop shrinks on each pass and the entry is
    // gone even when setFrame fails.
    const Rect frame = found->second;
    pending_.erase(found);
    // Nobody waits for the outcome any more: a window gone meanwhile answers so at its next read, and the
    // channel tells the activity log of a refusal itself.
    channel_.setFrame(window, frame);
}

void CompositorAccessibleWindows::flushAll() {
    while (!pending_.empty()) {
        flush(pending_.begin()->first);
    }
}

WindowResult<CompositorWindow> CompositorAccessibleWindows::read(WindowKey window) {
    flush(window);
    return channel_.window(window);
}

} // namespace fw
