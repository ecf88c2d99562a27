#pragma once

#include "base/TimerLoop.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace fw {

// The repeat timers of held keys: at most one per key code, each ticking on the "held-key-repeat" loop so
// that repeats keep time whatever the event-tap thread is doing. A repeat ends when its key is released, when
// the same key starts a new one, when the repeater goes away, and at the latest after a minute of repeats,
// so a key-up lost while the tap was off cannot repeat forever.
class HeldKeyRepeater {
public:
    static constexpr double maxRepeatDuration = 60;
    // Intervals at or below this tick at this rate.
    static constexpr double shortestInterval = 0.01;

    explicit HeldKeyRepeater(TimerLoop& queue)
        : queue_(queue) {}
    ~HeldKeyRepeater() { cancelAll(); }
    HeldKeyRepeater(const HeldKeyRepeater&) = delete;
    HeldKeyRepeater& operator=(const HeldKeyRepeater&) = delete;

    // Event-tap thread. Runs fire on the loop `delay` seconds from now (a negative delay counts as 0), then
    // every `interval` seconds, replacing the running repeat of the key code.
    void start(std::int64_t keyCode, double delay, double interval, std::function<void()> fire);
    // Event-tap thread: the key was released.
    void stop(std::int64_t keyCode);
    // Any thread.
    void cancelAll();

private:
    struct Table {
        std::mutex lock;                        // guards timers
        std::map<std::int64_t, TimerId> timers; // the running repeat of each key code
    };

    TimerLoop& queue_;
    // Ticks hold it weakly: a tick that comes after the repeater went away changes nothing.
    std::shared_ptr<Table> table_ = std::make_shared<Table>();
};

} // namespace fw
