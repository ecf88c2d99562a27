#include "base/TimerQueue.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>

namespace fw {

namespace {

constexpr double kShortestInterval = 0.001;
// Waits are cut into pieces no longer than this, so a far or infinite deadline never overflows a time point.
constexpr double kLongestWait = 3600;

double clampedDelay(double seconds) {
    return seconds > 0 ? seconds : 0;
} // NaN counts as zero too

double clampedInterval(double seconds) {
    return seconds > kShortestInterval ? seconds : kShortestInterval;
}

// The first tick after `now` in the timer's rhythm: a late timer skips what it missed but keeps its phase.
double nextDeadline(double deadline, double interval, double now) {
    const double next = deadline + interval;
    if (next > now) {
        return next;
    }
    return next + (std::floor((now - next) / interval) + 1) * interval;
}

std::chrono::nanoseconds waitTime(double seconds) {
    return std::chrono::ceil<std::chrono::nanoseconds>(
        std::chrono::duration<double>(std::clamp(seconds, 0.0, kLongestWait)));
}

} // namespace

TimerQueue::TimerQueue(const Clock& clock)
    : clock_(clock) {}

TimerQueue::~TimerQueue() {
    std::map<Slot, Timer> dropped; // destroyed after the lock is released, while the queue still works
    std::lock_guard guard(lock_);
    dropped.swap(order_);
    live_.clear();
}

void TimerQueue::post(std::function<void()> work) {
    schedule(0, std::nullopt, std::move(work));
}

void TimerQueue::postAfterCurrent(std::function<void()> work) {
    if (runner_.load() != std::this_thread::get_id()) {
        post(std::move(work));
        return;
    }
    afterCurrent_.push_back(std::move(work));
}

TimerId TimerQueue::scheduleOnce(double delaySeconds, std::function<void()> work) {
    return schedule(delaySeconds, std::nullopt, std::move(work));
}

TimerId TimerQueue::scheduleRepeating(double delaySeconds, double intervalSeconds,
                                      std::function<void()> work) {
    return schedule(delaySeconds, intervalSeconds, std::move(work));
}

TimerId TimerQueue::schedule(double delaySeconds, std::optional<double> intervalSeconds,
                             std::function<void()> work) {
    if (intervalSeconds) {
        intervalSeconds = clampedInterval(*intervalSeconds);
    }
    TimerId id{};
    bool tellLoop = false;
    {
        std::lock_guard guard(lock_);
        id = TimerId{++lastId_};
        live_[id] =
            insert(clock_.now() + clampedDelay(delaySeconds), Timer{id, intervalSeconds, std::move(work)});
        tellLoop = startAnnouncing();
    }
    announced(tellLoop);
    return id;
}

bool TimerQueue::cancel(TimerId id) {
    decltype(order_)::node_type dropped; // destroyed after the lock is released
    std::lock_guard guard(lock_);
    const auto found = live_.find(id);
    if (found == live_.end()) {
        return false;
    }
    if (found->second) {
        dropped = order_.extract(*found->second);
    }
    live_.erase(found);
    return true;
}

std::size_t TimerQueue::size() const {
    std::lock_guard guard(lock_);
    return order_.size();
}

std::optional<TimerQueue::Due> TimerQueue::takeDue(double now) {
    std::lock_guard guard(lock_);
    return takeDueLocked(now);
}

std::optional<TimerQueue::Due> TimerQueue::waitForDue() {
    std::unique_lock guard(lock_);
    while (!stopped_) {
        const double now = clock_.now();
        if (auto due = takeDueLocked(now)) {
            return due;
        }
        const double next = order_.empty() ? now + kLongestWait : order_.begin()->first.deadline;
        wakeup_.wait_for(guard, waitTime(next - now));
    }
    return std::nullopt;
}

void TimerQueue::run(Due due) {
    const std::thread::id outer = runner_.exchange(std::this_thread::get_id());
    const std::size_t outersAfter = afterCurrent_.size();
    due.timer.work();
    while (afterCurrent_.size() > outersAfter) {
        const auto next = afterCurrent_.begin() + static_cast<std::ptrdiff_t>(outersAfter);
        const std::function<void()> work = std::move(*next);
        afterCurrent_.erase(next);
        work();
    }
    runner_ = outer;
    bool tellLoop = false;
    {
        // The lock is released before `due` dies, so work dropped here is destroyed outside it.
        std::lock_guard guard(lock_);
        const auto found = live_.find(due.timer.id);
        if (found == live_.end()) {
            return; // a one-shot timer, or a repeating one cancelled while it ran
        }
        const double next = nextDeadline(due.deadline, *due.timer.interval, clock_.now());
        found->second = insert(next, std::move(due.timer));
        tellLoop = startAnnouncing();
    }
    announced(tellLoop);
}

void TimerQueue::stop() {
    {
        std::lock_guard guard(lock_);
        stopped_ = true;
    }
    wakeup_.notify_all();
    // A thread that joined work may still be waking the loop's thread or telling the loop of it.
    for (auto left = announcing_.load(); left != 0; left = announcing_.load()) {
        announcing_.wait(left);
    }
}

TimerQueue::Slot TimerQueue::insert(double deadline, Timer timer) {
    const Slot slot{deadline, ++lastSequence_};
    order_.emplace(slot, std::move(timer));
    return slot;
}

bool TimerQueue::startAnnouncing() {
    ++announcing_;
    return !stopped_;
}

void TimerQueue::announced(bool tellLoop) {
    // The new timer may be due before the deadline the loop is waiting for. Woken while this thread still
    // held the lock, the loop's thread would at once wait for it again: on a busy machine it takes the
    // processor from this one and gets the lock only once this thread runs again.
    wakeup_.notify_all();
    if (tellLoop) {
        inserted();
    }
    if (--announcing_ == 0) {
        announcing_.notify_all();
    }
}

std::optional<double> TimerQueue::earliestDeadline() const {
    std::lock_guard guard(lock_);
    if (order_.empty()) {
        return std::nullopt;
    }
    return order_.begin()->first.deadline;
}

std::optional<TimerQueue::Due> TimerQueue::takeDueLocked(double now) {
    if (order_.empty() || order_.begin()->first.deadline > now) {
        return std::nullopt;
    }
    auto node = order_.extract(order_.begin());
    Due due{node.key().deadline, std::move(node.mapped())};
    if (due.timer.interval) {
        live_[due.timer.id] = std::nullopt;
    } else {
        live_.erase(due.timer.id);
    }
    return due;
}

} // namespace fw
