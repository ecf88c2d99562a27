#pragma once

#include "log/EventLog.h"
#include "platform/linux/OnceNotice.h"
#include "platform/linux/dbus/BusService.h"
#include "platform/linux/wayland/CompositorWindows.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace fw {

// The channel of Fernwright's own GNOME Shell extension (data/linux/gnome-shell), on the program's bus
// service: the extension answers that connection only, because it owns Fernwright's name. Any thread.
class GnomeShellWindows final : public CompositorWindows {
public:
    // Told with whether the extension answers now, each time GNOME Shell switches it on or off after the
    // first answers(); on the bus service's thread.
    using AnsweringListener = std::function<void(bool answering)>;

    GnomeShellWindows(EventLog& log, BusService& bus, AnsweringListener answeringChanged = {});

    // Whether the extension answers: it is installed, enabled and loaded by the running GNOME Shell. When it
    // does not, the activity log says once how to enable it.
    bool answers();

    std::vector<CompositorWindow> windows() override;
    std::optional<CompositorWindow> activeWindow() override;
    WindowResult<CompositorWindow> window(CompositorWindowId id) override;

    WindowResult<void> setFrame(CompositorWindowId id, const Rect& frame) override;
    WindowResult<void> setMinimized(CompositorWindowId id, bool minimized) override;
    WindowResult<void> setFullScreen(CompositorWindowId id, bool fullScreen) override;
    WindowResult<void> activate(CompositorWindowId id) override;

    std::optional<Point> cursor() override;
    bool warpCursor(Point to) override;

    std::vector<CompositorScreen> screens() override;

    void setFocusListener(FocusListener listener) override;
    // An extension from before the program told of window changes tells of none until GNOME Shell loads the
    // new one (at the next login).
    bool setWindowsListener(WindowsListener listener) override;

private:
    // Calls one of the channel's methods; the failure in the bus's or the extension's words.
    tl::expected<void, std::string> call(const char* member, const DbusMessageStep& writeArguments = {},
                                         const DbusMessageStep& readReply = {});
    tl::expected<std::vector<CompositorWindow>, std::string>
    windowList(const char* member, const DbusMessageStep& writeArguments = {});
    // Asks for a change of one window and waits until the window reads back as done.
    WindowResult<void> change(CompositorWindowId id, const char* member,
                              const DbusMessageStep& writeArguments,
                              const std::function<bool(const CompositorWindow&)>& done);

    BusService& bus_;
    OnceNotice silent_;
    std::mutex lock_; // serialises calls
    // A signal of the extension's, to handler.
    BusService::Subscription matchChannelSignal(const char* member, BusService::SignalHandler handler);

    // GNOME Shell's word that it switched the extension on or off.
    void extensionStateChanged(sd_bus_message* m);

    BusService::Subscription focusChanges_, windowChanges_;
    AnsweringListener answeringChanged_;
    std::atomic<bool> answering_ = false; // as last seen
    BusService::Subscription extensionChanges_;
};

} // namespace fw
