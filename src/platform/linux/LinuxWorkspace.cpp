#include "platform/linux/LinuxWorkspace.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fw {

template <class T> T LinuxWorkspace::withWindows(const std::function<T(X11Windows&)>& use, T fallback) const {
    std::lock_guard guard(lock_);
    X11Windows* windows = windows_.get();
    return windows ? use(*windows) : fallback;
}

std::optional<RunningApplication> LinuxWorkspace::frontmostApplication() const {
    using Answer = std::optional<RunningApplication>;
    return withWindows<Answer>(
        [](X11Windows& windows) -> Answer {
            const auto active = windows.activeWindow();
            const auto client = active ? windows.client(*active) : std::nullopt;
            if (!client || !client->pid) {
                return std::nullopt;
            }
            return applicationsOf({*client}).front();
        },
        std::nullopt);
}

std::optional<RunningApplication> LinuxWorkspace::menuBarOwningApplication() const {
    return frontmostApplication();
}

std::vector<RunningApplication> LinuxWorkspace::runningApplications() const {
    using Answer = std::vector<RunningApplication>;
    return withWindows<Answer>([](X11Windows& windows) { return applicationsOf(windows.clients()); }, {});
}

std::optional<RunningApplication> LinuxWorkspace::applicationWithBundleId(const std::string& bundleId) const {
    return applications_.withBundleId(bundleId);
}

bool LinuxWorkspace::hide(ProcessId pid) {
    return withWindows<bool>(
        [pid](X11Windows& windows) {
            bool hidden = false;
            for (const auto& client : windows.clients()) {
                if (client.pid == pid) {
                    hidden = windows.minimize(client.window).has_value() || hidden;
                }
            }
            return hidden;
        },
        false);
}

bool LinuxWorkspace::openURL(const std::string& url) {
    if (url.empty() || url.starts_with('-')) {
        log_.append("Workspace: not a URL to open: \"" + url + "\"");
        return false;
    }
    return open(url);
}

bool LinuxWorkspace::openFile(const std::string& path) {
    if (path.empty()) {
        log_.append("Workspace: no file to open");
        return false;
    }
    std::error_code unknown;
    const auto absolute = std::filesystem::absolute(path, unknown);
    return open(unknown ? path : absolute.string());
}

bool LinuxWorkspace::open(const std::string& target) {
    if (auto started = launcher_.launch(opener, {target}); !started) {
        log_.append("Workspace: cannot open " + target + " with " + opener + ": " + started.error());
        return false;
    }
    return true;
}

} // namespace fw
