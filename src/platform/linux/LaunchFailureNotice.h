#pragma once

#include "log/EventLog.h"
#include "platform/ProcessLauncher.h"

#include <mutex>
#include <set>
#include <string>

namespace fw {

// Starts programs through another launcher and, the first time a program cannot be started, says so in the
// activity log; so too for a program a shell is told to hand itself over to first thing ("exec /path …").
// The actions that run a program answer a failed start only with a trace under --debug; on Linux the
// programs some of them name (osascript, zsh) are often not there at all, and without this line such a
// binding would do nothing and never say why. Any thread.
class LaunchFailureNotice final : public ProcessLauncher {
public:
    LaunchFailureNotice(ProcessLauncher& launcher, EventLog& log)
        : launcher_(launcher)
        , log_(log) {}

    tl::expected<ProcessId, std::string>
    launch(const std::string& path, const std::vector<std::string>& arguments, ExitWatch ended = {}) override;

private:
    void tellOnce(const std::string& program, const std::string& reason);

    ProcessLauncher& launcher_;
    EventLog& log_;
    std::mutex lock_;            // guards told_
    std::set<std::string> told_; // the programs already named in the log
};

} // namespace fw
