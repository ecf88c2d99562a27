#include "platform/Workspace.h"

#include <algorithm>

namespace fw {

std::optional<RunningApplication> runningApplication(const Workspace& workspace, ProcessId pid) {
    const auto apps = workspace.runningApplications();
    const auto found = std::ranges::find(apps, pid, &RunningApplication::pid);
    if (found == apps.end()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace fw
