#include "platform/linux/LaunchFailureNotice.h"

#include <string_view>

namespace fw {

namespace {

// What the user can do about the programs that bindings name and a Linux system may lack.
std::string_view remedy(std::string_view path) {
    if (path == "/usr/bin/osascript") {
        return " (AppleScript does not exist on Linux)";
    }
    if (path == "/bin/zsh") {
        return " (install zsh to run script files)";
    }
    return "";
}

} // namespace

tl::expected<ProcessId, std::string> LaunchFailureNotice::launch(const std::string& path,
                                                                 const std::vector<std::string>& arguments,
                                                                 ExitWatch ended) {
    auto started = launcher_.launch(path, arguments, std::move(ended));
    if (!started) {
        const std::lock_guard guard(lock_);
        if (told_.insert(path).second) {
            log_.append("Launch: cannot start " + path + ": " + started.error() +
                        "; what runs it does nothing" + std::string(remedy(path)));
        }
    }
    return started;
}

} // namespace fw
