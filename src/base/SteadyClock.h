#pragma once

#include "base/Clock.h"

#include <chrono>

namespace fw {

// The process's monotonic clock: seconds since an arbitrary start, never going back when the wall clock
// moves.
class SteadyClock final : public Clock {
public:
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

} // namespace fw
