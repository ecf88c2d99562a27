#include "platform/linux/LaunchFailureNotice.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <unistd.h>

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

// The program a shell command hands itself over to first thing ("-c", "exec /usr/bin/osascript …"): the
// shell starts whether or not that program is there, and only its error output would tell.
std::optional<std::string> programExecedFirst(const std::vector<std::string>& arguments) {
    constexpr std::string_view exec = "exec ";
    if (arguments.size() < 2 || arguments[0] != "-c" || !arguments[1].starts_with(exec)) {
        return std::nullopt;
    }
    const std::string_view command = std::string_view(arguments[1]).substr(exec.size());
    if (!command.starts_with('/')) {
        return std::nullopt; // found through PATH, or a word the shell expands first
    }
    return std::string(command.substr(0, command.find_first_of(" \t\n;&|<>")));
}

} // namespace

tl::expected<ProcessId, std::string> LaunchFailureNotice::launch(const std::string& path,
                                                                 const std::vector<std::string>& arguments,
                                                                 ExitWatch ended) {
    if (const auto program = programExecedFirst(arguments);
        program && ::access(program->c_str(), X_OK) != 0) {
        tellOnce(*program, std::generic_category().message(errno));
    }
    auto started = launcher_.launch(path, arguments, std::move(ended));
    if (!started) {
        tellOnce(path, started.error());
    }
    return started;
}

void LaunchFailureNotice::tellOnce(const std::string& program, const std::string& reason) {
    const std::lock_guard guard(lock_);
    if (told_.insert(program).second) {
        log_.append("Launch: cannot start " + program + ": " + reason + "; what runs it does nothing" +
                    std::string(remedy(program)));
    }
}

} // namespace fw
