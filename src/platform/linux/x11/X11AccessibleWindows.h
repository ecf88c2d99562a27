#pragma once

#include "platform/linux/AccessibleWindows.h"
#include "platform/linux/OnceNotice.h"
#include "platform/linux/x11/SessionWindows.h"

namespace fw {

// The accessibility elements' windows through the X11 window manager, over the service's own connection.
class X11AccessibleWindows final : public AccessibleWindows {
public:
    X11AccessibleWindows(EventLog& log, X11Display display, X11WindowsContext context);

    bool available() override { return windows_.get() != nullptr; }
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
    // Runs use on the windows; refused when the X server is out of reach.
    template <class T> WindowResult<T> with(WindowKey window, const auto& use);
    // The context, with the lines a refused move of a tiled window and a refused minimise write to the
    // log, each once.
    X11WindowsContext tellingOfRefusals(X11WindowsContext context);

    OnceNotice laidOut_;
    OnceNotice neverIconic_;
    SessionWindows windows_;
};

} // namespace fw
