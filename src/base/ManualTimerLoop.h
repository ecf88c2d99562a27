#pragma once

#include "base/ManualClock.h"
#include "base/TimerQueue.h"

#include <cstddef>

namespace fw {

// A timer loop for tests: nothing runs until the test advances it, on the test's thread, and the shared
// ManualClock reads each timer's deadline while the timer runs. Posted work runs at the current time on the
// next advance. Not to be advanced from its own work.
class ManualTimerLoop final : public TimerQueue {
public:
    explicit ManualTimerLoop(ManualClock& clock);

    // Runs every timer due by `seconds`, including those its work schedules, each with the clock set to its
    // deadline; then leaves the clock at `seconds`. A time in the past only runs what is due now: the clock
    // never goes back. Returns how many ran.
    std::size_t advanceTo(double seconds);
    std::size_t advanceBy(double seconds);
    std::size_t runPending();
    // Timers and posted work still waiting.
    std::size_t pending() const { return size(); }

private:
    ManualClock& clock_;
};

} // namespace fw
