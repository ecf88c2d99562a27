#pragma once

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
    // Long enough for this process to end and give up its single-instance lock.
    static constexpr const char* command = "sleep 0.7; exec \"$1\"";

    Relauncher(std::string program, ProcessLauncher& launcher, EventLog& log, std::function<void()> quit);

    // Quits even when the restart could not be started.
    void relaunch();

private:
    std::string program_;
    ProcessLauncher& launcher_;
    EventLog& log_;
    std::function<void()> quit_;
};

} // namespace fw
