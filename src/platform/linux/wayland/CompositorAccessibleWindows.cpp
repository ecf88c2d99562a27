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
    return channel_.window(window).map(&CompositorWindow::frame);
}

WindowResult<void> CompositorAccessibleWindows::move(WindowKey window, Point origin) {
    return channel_.window(window).and_then([&](const CompositorWindow& read) {
        return channel_.setFrame(window, {origin, read.frame.size});
    });
}

WindowResult<void> CompositorAccessibleWindows::resize(WindowKey window, Size size) {
    return channel_.window(window).and_then([&](const CompositorWindow& read) {
        return channel_.setFrame(window, {read.frame.origin, size});
    });
}

WindowResult<std::string> CompositorAccessibleWindows::title(WindowKey window) {
    return channel_.window(window).map(&CompositorWindow::title);
}

WindowResult<bool> CompositorAccessibleWindows::fullScreen(WindowKey window) {
    return channel_.window(window).map(&CompositorWindow::fullScreen);
}

WindowResult<void> CompositorAccessibleWindows::setFullScreen(WindowKey window, bool on) {
    return channel_.setFullScreen(window, on);
}

WindowResult<bool> CompositorAccessibleWindows::minimized(WindowKey window) {
    return channel_.window(window).map(&CompositorWindow::minimized);
}

WindowResult<void> CompositorAccessibleWindows::setMinimized(WindowKey window, bool minimized) {
    if (minimized) {
        return channel_.setMinimized(window, true);
    }
    return channel_.setMinimized(window, false).and_then([&] { return channel_.activate(window); });
}

} // namespace fw
