#pragma once

#include "platform/ProcessLauncher.h"
#include "platform/Workspace.h"
#include "platform/linux/OnceNotice.h"

namespace fw {

// Files, folders and URLs open through the desktop's "xdg-open", in the user's chosen application. The
// running applications are not listed on Linux yet: there is no frontmost one and none can be hidden.
class LinuxWorkspace final : public Workspace {
public:
    static constexpr const char* opener = "/usr/bin/xdg-open";

    LinuxWorkspace(ProcessLauncher& launcher, EventLog& log)
        : launcher_(launcher)
        , log_(log)
        , notice_(log, "Workspace: running applications are not listed on Linux yet") {}

    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<RunningApplication> menuBarOwningApplication() const override;
    std::vector<RunningApplication> runningApplications() const override;
    bool hide(ProcessId pid) override;
    // A URL that starts with "-" is refused: the opener would take it for an option.
    bool openURL(const std::string& url) override;
    // A relative path counts from the current folder.
    bool openFile(const std::string& path) override;

private:
    bool open(const std::string& target);

    ProcessLauncher& launcher_;
    EventLog& log_;
    mutable OnceNotice notice_;
};

} // namespace fw
