#pragma once

#include "platform/RunningApplication.h"

#include <functional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

// Starts external programs. The program is given as an executable path and an argument vector (never as a
// shell string of our making); the child inherits standard input, output and error, nobody waits for it and
// it is reaped when it ends.
class ProcessLauncher {
public:
    // Told how a child ended, as waitpid reports its status; on a thread of the launcher's.
    using ExitWatch = std::function<void(int status)>;

    virtual ~ProcessLauncher() = default;
    // The child's process id, or why it could not be started. A started child's end goes to ended, when
    // there is one.
    virtual tl::expected<ProcessId, std::string>
    launch(const std::string& path, const std::vector<std::string>& arguments, ExitWatch ended = {}) = 0;
};

} // namespace fw
