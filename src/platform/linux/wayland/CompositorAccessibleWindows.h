#pragma once

#include "platform/linux/AccessibleWindows.h"
#include "platform/linux/wayland/CompositorWindows.h"

namespace fw {

// The accessibility elements' windows through a Wayland compositor's window channel. A move keeps the
// window's size and a resize its corner, as on X11; each is one write to the compositor, read back.
class CompositorAccessibleWindows final : public AccessibleWindows {
public:
    explicit CompositorAccessibleWindows(CompositorWindows& channel)
        : channel_(channel) {}

    bool available() override { return true; }
    std::optional<WindowOwner> activeWindow() override;
    std::vector<WindowOwner> stack() override;
    WindowResult<Rect> frame(WindowKey window) override;
    WindowResult<void> move(WindowKey window, Point origin) override;
    WindowResult<void> resize(WindowKey window, Size size) override;
    WindowResult<std::string> title(WindowKey window) override;
    WindowResult<bool> fullScreen(WindowKey window) override;
    WindowResult<void> setFullScreen(WindowKey window, bool on) override;
    WindowResult<bool> minimized(WindowKey window) override;
    WindowResult<void> setMinimized(WindowKey window, bool minimized) override;

private:
    CompositorWindows& channel_;
};

} // namespace fw
