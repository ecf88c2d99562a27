#include "app/Relauncher.h"

#include "log/EventLog.h"
#include "platform/ProcessLauncher.h"

namespace fw {

Relauncher::Relauncher(std::string program, ProcessId self, ProcessLauncher& launcher, EventLog& log,
                       std::function<void()> quit)
    : program_(std::move(program))
    , self_(self)
    , launcher_(launcher)
    , log_(log)
    , quit_(std::move(quit)) {}

void Relauncher::relaunch() {
    log_.append("[ax] gate: user chose Relaunch (bundle=" + program_ + ")");
    // "$0" names the shell in its messages; "$1" is the program and "$2" this process.
    if (const auto started =
            launcher_.launch(shell, {"-c", command, "fernwright-relaunch", program_, std::to_string(self_)});
        !started) {
        log_.append("Relaunch: cannot start " + std::string(shell) + " (" + started.error() +
                    "); quitting anyway");
    }
    quit_();
}

} // namespace fw
