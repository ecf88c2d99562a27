#pragma once

namespace fw {

// Monotonic time in seconds. Every timer, timeout and gesture duration in the program is measured on one;
// tests use ManualClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

} // namespace fw
