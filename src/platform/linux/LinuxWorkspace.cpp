#include "platform/linux/LinuxWorkspace.h"

#include <filesystem>
#include <system_error>

namespace fw {

std::optional<RunningApplication> LinuxWorkspace::frontmostApplication() const {
    notice_.tell();
    return std::nullopt;
}

std::optional<RunningApplication> LinuxWorkspace::menuBarOwningApplication() const {
    notice_.tell();
    return std::nullopt;
}

std::vector<RunningApplication> LinuxWorkspace::runningApplications() const {
    notice_.tell();
    return {};
}

bool LinuxWorkspace::hide(ProcessId) {
    notice_.tell();
    return false;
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
