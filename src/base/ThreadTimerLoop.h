#pragma once

#include "base/TimerQueue.h"

#include <string>
#include <thread>

namespace fw {

// A timer loop on a thread of its own, on the steady clock. The thread is named for debuggers and `top -H`
// (at most 15 characters are kept). Destroying the loop waits for the work that is running, then drops what
// is still scheduled; it must not be destroyed from its own thread.
class ThreadTimerLoop final : public TimerQueue {
public:
    explicit ThreadTimerLoop(std::string name);
    ~ThreadTimerLoop() override;

private:
    // Runs on the loop's own thread.
    void loop();

    std::string name_;
    std::thread thread_; // last: it starts once everything it uses exists
};

} // namespace fw
