#pragma once

#include <chrono>
#include <thread>

namespace fw {

// Holds the calling thread for a moment: the short gaps the system needs between posted keys to take them
// as separate presses. Tests record the gaps instead of waiting.
class Pause {
public:
    virtual ~Pause() = default;
    virtual void wait(std::chrono::milliseconds duration) = 0;
};

// The process's pause: the thread sleeps.
class SleepingPause final : public Pause {
public:
    void wait(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

} // namespace fw
