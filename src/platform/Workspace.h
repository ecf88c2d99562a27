#pragma once

#include "platform/RunningApplication.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// The running applications and the system's way of opening things. Main thread only, but for
// frontmostApplication().
class Workspace {
public:
    virtual ~Workspace() = default;

    // Any thread: the key engine asks on the event-tap thread whether a binding's application is in front.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // The application whose menus the menu bar shows; not necessarily the frontmost one.
    virtual std::optional<RunningApplication> menuBarOwningApplication() const = 0;
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    // The first running application with that bundle id, cheap enough to ask for every row of a long list:
    // it may lag behind the desktop by as long as the desktop takes to announce a change.
    virtual std::optional<RunningApplication> applicationWithBundleId(const std::string& bundleId) const;
    // Each answers false when the system refused.
    virtual bool hide(ProcessId pid) = 0;
    // The program's own window of that title to the front, where the desktop does not let the program's
    // toolkit bring it there by itself; false where that is not needed or the window is not found.
    virtual bool raiseOwnWindow(const std::string& title) {
        (void)title;
        return false;
    }
    // Told why a URL or file did not open, on any thread: a failure may show only after the request was
    // taken. Never told once the workspace is gone.
    using OpenFailed = std::function<void(const std::string& reason)>;
    // A URL in its default handler. failed hears of every failure, whether refused at once (the answer
    // false) or found later.
    virtual bool openURL(const std::string& url, OpenFailed failed = {}) = 0;
    // A file or folder in its default application; an application is launched or brought to the front.
    // failed hears of every failure, whether refused at once (the answer false) or found later.
    virtual bool openFile(const std::string& path, OpenFailed failed = {}) = 0;
};

// The running application with that process id, if any.
std::optional<RunningApplication> runningApplication(const Workspace& workspace, ProcessId pid);

} // namespace fw
