#pragma once

#include "base/Clock.h"
#include "base/TimerLoop.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace fw {

// What the real and the manual timer loops share: their timers and the rules of their order. Earliest
// deadline first, ties in the order the timers were scheduled (a repeating timer counts as scheduled again
// when it is re-armed). The derived loop decides when due timers run. Work always runs outside the queue's
// lock, so it may schedule and cancel; work the queue drops is destroyed outside the lock too, because its
// captures may call back into the loop. Thread-safe.
class TimerQueue : public TimerLoop {
public:
    ~TimerQueue() override;
    TimerQueue(const TimerQueue&) = delete;
    TimerQueue& operator=(const TimerQueue&) = delete;

    void post(std::function<void()> work) final;
    void postAfterCurrent(std::function<void()> work) final;
    TimerId scheduleOnce(double delaySeconds, std::function<void()> work) final;
    TimerId scheduleRepeating(double delaySeconds, double intervalSeconds, std::function<void()> work) final;
    bool cancel(TimerId id) final;

protected:
    struct Timer {
        TimerId id;
        std::optional<double> interval; // present for a repeating timer
        std::function<void()> work;
    };
    struct Due {
        double deadline;
        Timer timer;
    };

    explicit TimerQueue(const Clock& clock);

    // Timers and posted work still waiting.
    std::size_t size() const;

    // The earliest timer whose deadline is at or before `now`, taken out of the order. A repeating timer
    // stays cancellable while it runs.
    std::optional<Due> takeDue(double now);
    // Blocks until a timer is due on the clock; nothing once stop() has been called.
    std::optional<Due> waitForDue();
    // Runs a taken timer's work and what it asked to run after it, then re-arms a repeating timer that was
    // not cancelled meanwhile. Work may run a nested loop that runs others.
    void run(Due due);
    // After stop(), inserted() is not called again.
    void stop();
    // The earliest deadline of the timers and posted work still waiting.
    std::optional<double> earliestDeadline() const;
    // Called each time a timer or posted work joins the order, for a loop that does not wait in
    // waitForDue, after the queue's lock is released (never once stop() has returned). It must not call
    // back into the queue.
    virtual void inserted() {}

private:
    struct Slot {
        double deadline;
        std::uint64_t sequence;
        auto operator<=>(const Slot&) const = default;
    };

    TimerId schedule(double delaySeconds, std::optional<double> intervalSeconds, std::function<void()> work);
    Slot insert(double deadline, Timer timer);
    // With the lock held, as a timer joined the order: whether the loop is to be told (it has not stopped).
    bool startAnnouncing();
    // Without the lock, after each startAnnouncing: wakes the loop's thread and, with tellLoop, the loop.
    void announced(bool tellLoop);
    std::optional<Due> takeDueLocked(double now);

    const Clock& clock_;
    // The thread running a timer's work now, if any, and what that work asked to run after it: the outer
    // work's first when a nested loop runs more. Only that thread touches the list.
    std::atomic<std::thread::id> runner_{};
    std::vector<std::function<void()>> afterCurrent_;
    // Threads waking the loop of work they joined, which stop() waits for.
    std::atomic<int> announcing_{0};
    mutable std::mutex lock_; // guards everything below
    std::condition_variable wakeup_;
    std::map<Slot, Timer> order_;
    // Every timer that may still start, with its place in order_; a repeating timer that is running has none.
    std::unordered_map<TimerId, std::optional<Slot>> live_;
    std::uint64_t lastId_ = 0;
    std::uint64_t lastSequence_ = 0;
    bool stopped_ = false;
};

} // namespace fw
