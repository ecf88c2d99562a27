/*
 * Runs the due timers of TimerQueue by moving a ManualClock forward, so tests control when timers
 * fire.
 */
#include "base/ManualTimerLoop.h"

#include <algorithm>

namespace fw {

ManualTimerLoop::ManualTimerLoop(ManualClock& clock)
    : TimerQueue(clock)
    , clock_(clock) {}

std::size_t ManualTimerLoop::advanceTo(double seconds) {
    // A target in the past is raised to now, so the clock never runs backwards.
    const double target = std::max(seconds, clock_.now());
    std::size_t ran = 0;
    while (auto due = takeDue(target)) {
        // Each timer runs with the clock at its own deadline. Example: advancing from 0 to 10 with
        // timers at 3 and 7 runs them at 3 and at 7, then ends at 10.
        clock_.set(std::max(due->deadline, clock_.now()));
        run(std::move(*due));
        ++ran;
    }
    clock_.set(std::max(target, clock_.now()));
    return ran;
}

std::size_t ManualTimerLoop::advanceBy(double seconds) {
    return advanceTo(clock_.now() + seconds);
}

std::size_t ManualTimerLoop::runPending() {
    // Runs whatever is already due without moving time forward.
    return advanceTo(clock_.now());
}

} // namespace fw
