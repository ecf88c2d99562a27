#pragma once

#include "platform/ProcessLauncher.h"
#include "platform/linux/ChildEnvironment.h"

namespace fw {

// Starts programs with posix_spawn. The child gets the environment given, working folder and standard
// input, output and error, and nothing else: every other descriptor is closed in it, its signal mask is
// empty, every signal has its default action and it leads a session of its own. A thread of its own waits
// for each child, so none is left a zombie. Any thread.
class LinuxProcessLauncher final : public ProcessLauncher {
public:
    explicit LinuxProcessLauncher(ChildEnvironment environment = {})
        : environment_(std::move(environment)) {}

    tl::expected<ProcessId, std::string>
    launch(const std::string& path, const std::vector<std::string>& arguments, ExitWatch ended = {}) override;

private:
    ChildEnvironment environment_;
};

} // namespace fw
