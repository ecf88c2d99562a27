#pragma once

#include "platform/linux/wayland/CompositorWindows.h"

#include <atomic>

namespace fw {

// A compositor's window channel that counts the frames written through it on the way to the real one: how
// many moves and resizes a window action sent to the compositor.
class CountedCompositorWindows final : public CompositorWindows {
public:
    explicit CountedCompositorWindows(CompositorWindows& channel)
        : channel_(channel) {}

    int frameWrites() const { return frameWrites_; }

    std::vector<CompositorWindow> windows() override { return channel_.windows(); }
    std::optional<CompositorWindow> activeWindow() override { return channel_.activeWindow(); }
    WindowResult<CompositorWindow> window(CompositorWindowId id) override { return channel_.window(id); }
    WindowResult<void> setFrame(CompositorWindowId id, const Rect& frame) override {
        ++frameWrites_;
        return channel_.setFrame(id, frame);
    }
    WindowResult<void> setMinimized(CompositorWindowId id, bool minimized) override {
        return channel_.setMinimized(id, minimized);
    }
    WindowResult<void> setFullScreen(CompositorWindowId id, bool fullScreen) override {
        return channel_.setFullScreen(id, fullScreen);
    }
    WindowResult<void> activate(CompositorWindowId id) override { return channel_.activate(id); }
    std::optional<Point> cursor() override { return channel_.cursor(); }
    bool warpCursor(Point to) override { return channel_.warpCursor(to); }
    std::vector<CompositorScreen> screens() override { return channel_.screens(); }
    void setFocusListener(FocusListener listener) override { channel_.setFocusListener(std::move(listener)); }
    bool setWindowsListener(WindowsListener listener) override {
        return channel_.setWindowsListener(std::move(listener));
    }

private:
    CompositorWindows& channel_;
    std::atomic<int> frameWrites_ = 0;
};

} // namespace fw
