#pragma once

#include "base/TimerLoop.h"
#include "engine/CapturePause.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace fw {

// One run of a capture control, from its start to its stop. The timers it schedules and the work it hands
// out belong to that run: ending it cancels the timers, and work that arrives afterwards (a click queued
// before the stop, a touch reported late) does nothing, so a capture never writes into the binding selected
// since. A run may hold an engine paused. Main thread.
class CaptureSession {
public:
    explicit CaptureSession(TimerLoop& timers)
        : timers_(timers) {}
    ~CaptureSession() { end(); }
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    bool active() const { return run_ != nullptr; }

    // Starts a run, ending any earlier one first; the second holds that engine paused for the run.
    void begin();
    void begin(CapturePause::Engine paused, InputTap& tap);
    // Cancels the run's timers, drops its outstanding work and releases the engine. True when a run was
    // going.
    bool end();

    // Runs work once, `seconds` from now, or every `seconds`, while this run lasts.
    void after(double seconds, std::function<void()> work);
    void every(double seconds, std::function<void()> work);
    // Queues work on the main queue for the next turn, dropped if the run ends first.
    void post(std::function<void()> work) { timers_.post(guarded(std::move(work))); }

    // Work that does nothing once this run has ended, to hand to whoever answers later.
    template <class... Args> std::function<void(Args...)> guarded(std::function<void(Args...)> work) const {
        return [run = std::weak_ptr<const Run>(run_), work = std::move(work)](Args... args) {
            if (!run.expired()) {
                work(std::move(args)...);
            }
        };
    }

private:
    struct Run {};

    TimerLoop& timers_;
    std::shared_ptr<const Run> run_;
    std::vector<TimerId> scheduled_;
    std::optional<CapturePause> pause_;
};

} // namespace fw
