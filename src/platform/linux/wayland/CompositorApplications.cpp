/*
 * Caches the application list built from the compositor's windows and drops it whenever the
 * channel reports a window change. A change counter lets all() read the windows outside the lock
 * and keep the result only when no change arrived during the read.
 */
#include "platform/linux/wayland/CompositorApplications.h"

#include "platform/linux/x11/ClientApplications.h"

#include <algorithm>

namespace fw {

std::vector<RunningApplication> applicationsOf(const std::vector<CompositorWindow>& windows) {
    // Named as the window manager's clients are, so that both sessions give the same applications.
    std::vector<ClientWindow> clients;
    for (const auto& window : windows) {
        // Windows with no known process (a pid of zero or below) are left out.
        if (window.pid > 0) {
            clients.push_back({.pid = window.pid, .applicationClass = window.applicationId});
        }
    }
    return applicationsOf(clients);
}

CompositorApplications::CompositorApplications(CompositorWindows& channel)
    : channel_(channel)
    , told_(channel_.setWindowsListener([this] { windowsChanged(); })) {}

CompositorApplications::~CompositorApplications() {
    // Clears the listener so the channel cannot call into a destroyed object.
    channel_.setWindowsListener({});
}

void CompositorApplications::windowsChanged() {
    std::lock_guard hold(lock_);
    ++changes_;
    kept_.reset();
}

std::vector<RunningApplication> CompositorApplications::all() const {
    std::unique_lock hold(lock_);
    if (kept_) {
        return *kept_;
    }
    const auto changesBefore = changes_;
    // The lock is dropped while the channel is asked, so windowsChanged does not wait behind the
    // read; if a change arrives meanwhile, changes_ moves from, say, 3 to 4, and the list is
    // returned but not kept.
    hold.unlock();
    auto applications = applicationsOf(channel_.windows());
    hold.lock();
    // What changed meanwhile may be missing from what was read.
    if (told_ && changes_ == changesBefore) {
        kept_ = applications;
    }
    return applications;
}

std::optional<RunningApplication> CompositorApplications::withBundleId(const std::string& bundleId) const {
    const auto applications = all();
    const auto found = std::ranges::find(applications, bundleId, &RunningApplication::bundleId);
    return found != applications.end() ? std::optional(*found) : std::nullopt;
}

} // namespace fw
