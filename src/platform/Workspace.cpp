/*
 * Looks up one running application by process id or by bundle id. Each lookup scans the whole list
 * that runningApplications() returns and answers the first match in list order, or nothing.
 */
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

std::optional<RunningApplication> Workspace::applicationWithBundleId(const std::string& bundleId) const {
    const auto apps = runningApplications();
    const auto found = std::ranges::find(apps, bundleId, &RunningApplication::bundleId);
    return found != apps.end() ? std::optional(*found) : std::nullopt;
}

} // namespace fw
