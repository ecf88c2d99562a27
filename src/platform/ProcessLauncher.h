#pragma once

#include "platform/RunningApplication.h"

#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

// Starts external programs. The program is given as an executable path and an argument vector (never as a
// shell string of our making); the child inherits standard input, output and error, nobody waits for it and
// it is reaped when it ends.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // The child's process id, or why it could not be started.
    virtual tl::expected<ProcessId, std::string> launch(const std::string& path,
                                                        const std::vector<std::string>& arguments) = 0;
};

} // namespace fw
