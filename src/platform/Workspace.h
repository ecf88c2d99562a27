#pragma once

#include "platform/RunningApplication.h"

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
    // A URL in its default handler.
    virtual bool openURL(const std::string& url) = 0;
    // A file or folder in its default application; an application is launched or brought to the front.
    virtual bool openFile(const std::string& path) = 0;
};

// The running application with that process id, if any.
std::optional<RunningApplication> runningApplication(const Workspace& workspace, ProcessId pid);

} // namespace fw
