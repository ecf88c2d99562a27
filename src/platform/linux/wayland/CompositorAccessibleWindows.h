#pragma once

#include "base/Executor.h"
#include "platform/linux/AccessibleWindows.h"
#include "platform/linux/wayland/CompositorWindows.h"

#include <map>
#include <memory>

namespace fw {

// The accessibility elements' windows through a Wayland compositor's window channel. A move keeps the
// window's size and a resize its corner, as on X11. Each write the channel carries out waits until the client
// has drawn its new frame, and an action writes a frame as its size, its place, then its size again: the
// moves and resizes of one window gather into one frame, which goes to the channel in one write when control
// comes back to the writes queue, or before anything else reads or changes that window.
class CompositorAccessibleWindows final : public AccessibleWindows {
public:
    CompositorAccessibleWindows(CompositorWindows& channel, Executor& writes)
        : channel_(channel)
        , writes_(writes) {}
    // Sends what is still gathered.
    ~CompositorAccessibleWindows() override { flushAll(); }
    CompositorAccessibleWindows(const CompositorAccessibleWindows&) = delete;
    CompositorAccessibleWindows& operator=(const CompositorAccessibleWindows&) = delete;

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
    // The frame the window is to take, from the one the first write read, changed by each write since.
    WindowResult<Rect*> pendingFrame(WindowKey window);
    // Sends the window's gathered frame, where it has one.
    void flush(WindowKey window);
    void flushAll();
    // The window as the channel reads it once its gathered frame is sent.
    WindowResult<CompositorWindow> read(WindowKey window);

    CompositorWindows& channel_;
    Executor& writes_;
    std::map<WindowKey, Rect> pending_;
    // Lets a flush posted on the writes queue find out whether these windows are still there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace fw
