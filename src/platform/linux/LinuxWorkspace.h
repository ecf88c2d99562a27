#pragma once

#include "platform/ProcessLauncher.h"
#include "platform/Workspace.h"
#include "platform/linux/x11/ClientApplications.h"
#include "platform/linux/x11/SessionWindows.h"

#include <functional>
#include <memory>
#include <mutex>

namespace fw {

// The running applications are the owners of the window manager's client windows: each process with a
// window once, in the order its first window was mapped, named and identified by the class part of its
// windows' WM_CLASS (the id the key engine's application scope and the editor's app picker use). The
// frontmost one owns the active window, and also shows its menus. Hiding an application minimises its
// windows. Files, folders and URLs open through the desktop's "xdg-open", in the user's chosen application;
// when it finds none, or the application fails, the activity log says so in one line.
class LinuxWorkspace final : public Workspace {
public:
    static constexpr const char* opener = "/usr/bin/xdg-open";

    LinuxWorkspace(ProcessLauncher& launcher, EventLog& log, X11Display display)
        : launcher_(launcher)
        , log_(log)
        , openerLog_(std::make_shared<OpenerLog>(&log))
        , windows_(log, "Workspace", display)
        , applications_(display) {}
    ~LinuxWorkspace() override;
    LinuxWorkspace(const LinuxWorkspace&) = delete;
    LinuxWorkspace& operator=(const LinuxWorkspace&) = delete;

    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<RunningApplication> menuBarOwningApplication() const override;
    std::vector<RunningApplication> runningApplications() const override;
    // From the list the client-list watch keeps, without a round trip to the server.
    std::optional<RunningApplication> applicationWithBundleId(const std::string& bundleId) const override;
    bool hide(ProcessId pid) override;
    // A URL that starts with "-" is refused: the opener would take it for an option.
    bool openURL(const std::string& url) override;
    // A relative path counts from the current folder.
    bool openFile(const std::string& path) override;

private:
    // Where an opener that fails tells it; nowhere once the workspace is gone, as an opener may end later.
    struct OpenerLog {
        explicit OpenerLog(EventLog* to)
            : log(to) {}
        std::mutex lock; // guards log
        EventLog* log;
    };

    bool open(const std::string& target);
    // Runs use on the workspace's windows under its lock; fallback without an X11 desktop.
    template <class T> T withWindows(const std::function<T(X11Windows&)>& use, T fallback) const;

    ProcessLauncher& launcher_;
    EventLog& log_;
    std::shared_ptr<OpenerLog> openerLog_;
    mutable std::mutex lock_; // guards windows_
    mutable SessionWindows windows_;
    ClientApplications applications_;
};

} // namespace fw
