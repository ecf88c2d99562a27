#include "platform/linux/x11/X11AccessibleWindows.h"

namespace fw {

X11AccessibleWindows::X11AccessibleWindows(EventLog& log, X11Display display, X11WindowsContext context)
    : laidOut_(log,
               "Window actions: the window manager lays out its tiled windows itself and keeps them where "
               "they are (i3 moves and resizes only floating windows)")
    , neverIconic_(log, "Window actions: the window manager minimises no window and keeps every one in view "
                        "(i3), so Minimize window leaves it where it is")
    , windows_(log, "Accessibility", std::move(display), tellingOfRefusals(std::move(context))) {}

X11WindowsContext X11AccessibleWindows::tellingOfRefusals(X11WindowsContext context) {
    context.laidOut = [this] { laidOut_.tell(); };
    context.neverIconic = [this] { neverIconic_.tell(); };
    return context;
}

template <class T> WindowResult<T> X11AccessibleWindows::with(WindowKey window, const auto& use) {
    X11Windows* x11 = windows_.get();
    if (!x11) {
        return tl::unexpected(WindowFault::refused);
    }
    return use(*x11, static_cast<xcb_window_t>(window));
}

std::optional<WindowOwner> X11AccessibleWindows::activeWindow() {
    X11Windows* x11 = windows_.get();
    const auto client = x11 ? x11->activeClient() : std::nullopt;
    // With the desktop clicked, its background is active: no window of an application has the focus, and
    // a window action must not move the desktop itself.
    if (!client || client->partOfDesktop) {
        return std::nullopt;
    }
    return WindowOwner{client->window, client->pid};
}

std::vector<WindowOwner> X11AccessibleWindows::stack() {
    std::vector<WindowOwner> owners;
    if (X11Windows* x11 = windows_.get()) {
        for (const ClientWindow& client : x11->clients(true)) {
            if (!client.partOfDesktop) {
                owners.push_back({client.window, client.pid});
            }
        }
    }
    return owners;
}

WindowResult<Rect> X11AccessibleWindows::frame(WindowKey window) {
    return with<Rect>(window, [](X11Windows& x11, xcb_window_t w) { return x11.frame(w); });
}

WindowResult<void> X11AccessibleWindows::move(WindowKey window, Point origin) {
    return with<void>(window, [origin](X11Windows& x11, xcb_window_t w) { return x11.move(w, origin); });
}

WindowResult<void> X11AccessibleWindows::resize(WindowKey window, Size size) {
    return with<void>(window, [size](X11Windows& x11, xcb_window_t w) { return x11.resize(w, size); });
}

WindowResult<std::string> X11AccessibleWindows::title(WindowKey window) {
    return with<std::string>(window, [](X11Windows& x11, xcb_window_t w) { return x11.title(w); });
}

WindowResult<bool> X11AccessibleWindows::fullScreen(WindowKey window) {
    return with<bool>(window, [](X11Windows& x11, xcb_window_t w) { return x11.fullScreen(w); });
}

WindowResult<void> X11AccessibleWindows::setFullScreen(WindowKey window, bool on) {
    return with<void>(window, [on](X11Windows& x11, xcb_window_t w) { return x11.setFullScreen(w, on); });
}

WindowResult<bool> X11AccessibleWindows::minimized(WindowKey window) {
    return with<bool>(window, [](X11Windows& x11, xcb_window_t w) { return x11.minimized(w); });
}

WindowResult<void> X11AccessibleWindows::setMinimized(WindowKey window, bool minimized) {
    return with<void>(window, [minimized](X11Windows& x11, xcb_window_t w) {
        return minimized ? x11.minimize(w) : x11.activate(w);
    });
}

} // namespace fw
