#pragma once

#include "platform/ProcessLauncher.h"
#include "platform/Workspace.h"
#include "platform/linux/wayland/CompositorApplications.h"
#include "platform/linux/wayland/CompositorWindows.h"
#include "platform/linux/x11/ActiveWindowMemo.h"
#include "platform/linux/x11/ClientApplications.h"
#include "platform/linux/x11/SessionWindows.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fw {

class LaunchedApplication;

// The running applications are the owners of the window manager's client windows: each process with a
// window once (a client whose process is unknown stands for one), in the order its first window was
// mapped, named and identified by the class part of its windows' WM_CLASS (the id the key engine's
// application scope and the editor's app picker use). The frontmost one owns the active window, and also
// shows its menus. On Wayland the compositor's window channel lists the windows (identified by the
// compositor's application id) and tells of every change of the active one, so that the frontmost application
// is known at once on any thread, the tap's included, and of windows that come and go, so that the running
// applications are listed once per change. Hiding an application minimises its windows. Files, folders and
// URLs open through the desktop's "xdg-open", in the user's chosen application; a desktop entry starts the
// application it describes, through GLib's "gio launch", and a compiled program is started, unless that
// application runs already (see LaunchedApplication): its topmost window then comes to the front, as a
// second start would give it a second window or process. When either finds nothing, or the application
// fails, the activity log says so in one line.
class LinuxWorkspace final : public Workspace {
public:
    static constexpr const char* opener = "/usr/bin/xdg-open";
    static constexpr const char* appLauncher = "/usr/bin/gio";

    // compositor: the Wayland compositor's window channel, which takes the place of the X server's windows.
    // activeWindow: where the active window read on the main queue's turn is shared with other services.
    LinuxWorkspace(ProcessLauncher& launcher, EventLog& log, X11Display display,
                   CompositorWindows* compositor = nullptr, ActiveWindowMemo* activeWindow = nullptr);
    ~LinuxWorkspace() override;
    LinuxWorkspace(const LinuxWorkspace&) = delete;
    LinuxWorkspace& operator=(const LinuxWorkspace&) = delete;

    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<RunningApplication> menuBarOwningApplication() const override;
    std::vector<RunningApplication> runningApplications() const override;
    // From the list the client-list watch or the compositor's changes keep, without a round trip.
    std::optional<RunningApplication> applicationWithBundleId(const std::string& bundleId) const override;
    bool hide(ProcessId pid) override;
    // Through the compositor's window channel on Wayland; on X11 as a tool acting for the person asks the
    // window manager, unless the window is active already.
    bool raiseOwnWindow(const std::string& title) override;
    // A URL that starts with "-" is refused: the opener would take it for an option.
    bool openURL(const std::string& url, OpenFailed failed = {}) override;
    // A relative path counts from the current folder. A desktop entry (".desktop") starts its application,
    // and a compiled program starts itself; either comes to the front instead where it runs.
    bool openFile(const std::string& path, OpenFailed failed = {}) override;

private:
    // Where an opener that fails tells it; nowhere once the workspace is gone, as an opener may end later.
    struct OpenerLog {
        explicit OpenerLog(EventLog* to)
            : log(to) {}
        std::mutex lock; // guards log
        EventLog* log;
    };

    // A program that opens or starts target, and what its exit status says when it fails.
    struct Command {
        const char* program;
        std::vector<std::string> arguments;
        std::string (*failure)(int status);
    };

    // Brings the application to the front where it runs, else starts it by starting.
    bool frontOrStart(const std::optional<LaunchedApplication>& application, const std::string& target,
                      const OpenFailed& failed, const std::function<bool()>& starting);
    // The application's topmost window to the front; nothing where it shows none.
    std::optional<WindowResult<void>> bringToFront(const LaunchedApplication& application);
    bool open(const std::string& target, OpenFailed failed = {});
    bool start(const std::string& program, OpenFailed failed);
    bool run(const Command& command, const std::string& target, OpenFailed failed);
    // Runs use on the workspace's windows under its lock; fallback without an X11 desktop.
    template <class T> T withWindows(const std::function<T(X11Windows&)>& use, T fallback) const;

    // On the compositor channel's thread: keeps the application of the window now active.
    void takeFocus(const std::optional<CompositorWindow>& active);

    ProcessLauncher& launcher_;
    EventLog& log_;
    std::shared_ptr<OpenerLog> openerLog_;
    mutable std::mutex lock_;                        // guards windows_
    mutable std::optional<SessionWindows> windows_;  // without a compositor channel
    std::optional<ClientApplications> applications_; // likewise
    CompositorWindows* compositor_;
    std::optional<CompositorApplications> compositorApplications_; // with a compositor channel
    mutable std::mutex frontmostLock_;                             // guards frontmost_
    std::optional<RunningApplication> frontmost_; // with a compositor channel, as it last told
};

} // namespace fw
