#pragma once

#include "log/EventLog.h"
#include "platform/linux/OnceNotice.h"
#include "platform/linux/wayland/CompositorWindows.h"
#include "platform/linux/wayland/sway/SwayEvents.h"
#include "platform/linux/wayland/sway/SwayIpc.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace fw {

// sway's window channel: its IPC socket, one connection that asks (the tree of windows, the outputs and
// workspaces, commands) and one that hears the windows' and workspaces' events, on a thread of its own, for
// the active window (none on an empty workspace) and the windows that come and go. A window is sway's
// container id. Frames include the title bar sway draws; sway lays out the windows it tiles itself, so only
// a floating window moves or resizes (a tiled one refuses, and so does one sway keeps in its scratchpad,
// each said so once). sway has no minimised windows, and tells nobody where the pointer is: those answer as
// refused or unknown, said so once. Coordinates are moved so that the primary screen (the one at
// the layout's origin, or else the first) has its corner at the origin.
class SwayWindows final : public CompositorWindows {
public:
    struct Options {
        std::filesystem::path socket{}; // $SWAYSOCK
        std::chrono::milliseconds answerTimeout = std::chrono::seconds(1);
        // How long a write waits for sway to show it carried it out.
        std::chrono::milliseconds settleTimeout = std::chrono::seconds(1);
    };

    SwayWindows(EventLog& log, Options options);
    ~SwayWindows() override;
    SwayWindows(const SwayWindows&) = delete;
    SwayWindows& operator=(const SwayWindows&) = delete;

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
    bool setWindowsListener(WindowsListener listener) override;

    // Why sway does not answer now, for the settings window ("cannot connect to /run/user/1000/sway-ipc…:
    // Connection refused"); empty while it answers.
    std::string failure() const;

    // One window of sway's tree as the channel reads it.
    struct Found {
        CompositorWindow window{};
        bool floating = false;
        bool focused = false;
    };

private:
    // The windows of sway's tree, in the program's coordinates, with the corner of the layout's primary
    // screen in sway's, which those coordinates start from.
    struct Tree {
        std::vector<Found> windows;
        Point origin;
    };
    struct Located {
        Found found;
        Point origin;
    };

    std::optional<nlohmann::json> ask(SwayIpc::Message type, std::string_view payload);
    // Nothing when sway does not answer.
    std::optional<Tree> tree();
    WindowResult<Located> find(CompositorWindowId id);
    // Whether a write shows in the window now.
    using Done = std::function<bool(const CompositorWindow& now)>;
    // Runs sway's command on the window and waits until done holds, for a while; refused when sway does not
    // take the command, gone when the window went meanwhile.
    WindowResult<void> command(CompositorWindowId id, const std::string& text, const Done& done);
    Point origin();
    // On the listening thread.
    void heard(const SwayIpc::Received& event);
    void heardOfWindow(const nlohmann::json& event);
    void heardOfWorkspace(const nlohmann::json& event);
    // Tells the focus listener, with listenersLock_ held.
    void tellFocus(const std::optional<CompositorWindow>& window);
    // Notes how the last exchange with sway went: the failure, or empty.
    void noteAsked(std::string failure);

    Options options_;
    OnceNotice unanswered_, tiled_, scratchpad_, noMinimize_, noCursor_;
    std::mutex askLock_;
    std::optional<SwayIpc> asking_; // guarded by askLock_; opened again after a failure
    std::mutex listenersLock_;
    FocusListener focusListener_{};              // guarded by listenersLock_
    WindowsListener windowsListener_{};          // guarded by listenersLock_
    std::optional<CompositorWindowId> active_{}; // guarded by listenersLock_, as the events tell it
    mutable std::mutex failureLock_;
    std::string askFailure_;               // guarded by failureLock_: the last question's
    std::string eventsFailure_;            // guarded by failureLock_: why no event is heard
    std::unique_ptr<SwayEvents> events_{}; // last: its thread reaches everything above
};

} // namespace fw
