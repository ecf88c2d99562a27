#pragma once

#include "base/Clock.h"

#include <atomic>

namespace fw {

// A clock that moves only when a test moves it. Timer threads read it while the test sets it, hence atomic.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0)
        : now_(start) {}

    double now() const override { return now_.load(); }
    void set(double seconds) { now_.store(seconds); }
    void advance(double seconds) { now_.fetch_add(seconds); }

private:
    std::atomic<double> now_;
};

} // namespace fw
