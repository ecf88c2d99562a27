#pragma once

#include "base/Executor.h"

#include <cstdint>
#include <functional>

namespace fw {

// Names one timer of one loop; a loop never hands out the same id twice.
enum class TimerId : std::uint64_t {};

// An executor that also runs work at given times: the "event-tap" thread's multi-click timers and the
// "held-key-repeat" queue. Work runs one piece at a time on the loop: posted work as soon as possible, timers
// earliest deadline first, and work due at the same time in the order it was posted or scheduled. A delay
// below zero counts as zero; an interval is at least a millisecond.
class TimerLoop : public Executor {
public:
    virtual TimerId scheduleOnce(double delaySeconds, std::function<void()> work) = 0;

    // Runs work delaySeconds from now, then every intervalSeconds until cancelled. A tick that comes late
    // skips the ticks it missed rather than firing them in a burst.
    virtual TimerId scheduleRepeating(double delaySeconds, double intervalSeconds,
                                      std::function<void()> work) = 0;

    // May be called from any thread, including from the timer's own work. True when the timer was still
    // scheduled: it never starts again. False for an id that names no scheduled timer (a one-shot timer that
    // has started, a cancelled timer, another loop's id).
    virtual bool cancel(TimerId id) = 0;
};

} // namespace fw
