#pragma once

#include "platform/RunningApplication.h"

#include <functional>
#include <string>

namespace fw {

class EventLog;
class ProcessLauncher;

// Ends the program and starts it again a moment later, for a permission that takes effect only in a new
// process. The restart waits in a small shell that outlives the program; the program's path reaches that
// shell as an argument of its own, never inside the command text, so no path can change what the shell
// runs. Main thread.
class Relauncher {
public:
    static constexpr const char* shell = "/bin/sh";
    // A moment for this process to end; then, since a start while it still holds the single-instance lock
    // would end at once, up to five seconds more while it is still there.
    static constexpr const char* command =
        "sleep 0.7; n=0; while kill -0 \"$2\" 2>/dev/null && [ $n -lt 50 ]; do sleep 0.1; n=$((n+1)); done; "
        "exec \"$1\"";

    // self: this process.
    Relauncher(std::string program, ProcessId self, ProcessLauncher& launcher, EventLog& log,
               std::function<void()> quit);

    // Quits even when the restart could not be started.
    void relaunch();

private:
    std::string program_;
    ProcessId self_;
    ProcessLauncher& launcher_;
    EventLog& log_;
    std::function<void()> quit_;
};

} // namespace fw
