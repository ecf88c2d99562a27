#pragma once

#include <functional>
#include <string>
#include <thread>

namespace fw {

// The signals that would end or stop the program where it stands, turned into steps of its own. A request
// to end (SIGTERM, SIGINT from the terminal, or SIGHUP as the terminal closes) is handed on, so that the
// program ends in order and cleans up after itself; a second one while that is under way ends the process at
// once, as if nothing were installed. A stop from the terminal (SIGTSTP, Ctrl+Z) first lets go of what must
// not stay held while the process sleeps, such as grabs on the keyboard, then stops the process; once it runs
// again (SIGCONT), what was let go is taken back. One instance at a time; the handlers run on a thread of its
// own, named "signals".
class ProcessSignals {
public:
    struct Handlers {
        // The name of the signal ("SIGTERM").
        std::function<void(const std::string& signal)> terminate;
        // The process stops once this returns.
        std::function<void()> beforeStop;
        // The process runs again.
        std::function<void()> afterContinue;
    };

    explicit ProcessSignals(Handlers handlers);
    // The process is ending by then: a first request to end from here to the exit is let pass rather than
    // ending it where it stands; the stop from the terminal gets its default action back.
    ~ProcessSignals();
    ProcessSignals(const ProcessSignals&) = delete;
    ProcessSignals& operator=(const ProcessSignals&) = delete;

private:
    // Runs on the thread of its own.
    void watch();
    void stopAndContinue();

    Handlers handlers_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::thread watcher_; // last: it starts once everything above is ready
};

} // namespace fw
