/*
 * Tests ManualTimerLoop on a ManualClock. One-shot timers, repeating timers and posted work run
 * only when the test calls advanceTo, advanceBy or runPending. Due work runs in deadline order,
 * with ties in scheduling order, and the clock reads each deadline while its work runs. The
 * Harness records "label@time" for every run and keeps each timer's id by label so cancel can find
 * it. Further tests cover cancelling, postAfterCurrent, a clock that never moves back, and
 * callbacks into the loop from work being released.
 */
#include "base/ManualTimerLoop.h"

#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

// A loop on a manual clock that writes "label@time" for every piece of work it runs.
struct Harness {
    ManualClock clock;
    ManualTimerLoop loop{clock};
    std::vector<std::string> trace;
    std::map<std::string, TimerId> ids;

    std::function<void()> record(const std::string& label, std::function<void()> then) {
        return [this, label, then] {
            // "{:g}" prints whole times without a fraction, so a run at time 1 records "r@1".
            trace.push_back(fmt::format("{}@{:g}", label, clock.now()));
            if (then) {
                then();
            }
        };
    }
    void once(const std::string& label, double delay, std::function<void()> then = {}) {
        // A later timer with the same label replaces the stored id, so cancel reaches only the
        // newest.
        ids[label] = loop.scheduleOnce(delay, record(label, std::move(then)));
    }
    void repeat(const std::string& label, double delay, double interval, std::function<void()> then = {}) {
        ids[label] = loop.scheduleRepeating(delay, interval, record(label, std::move(then)));
    }
    void post(const std::string& label, std::function<void()> then = {}) {
        loop.post(record(label, std::move(then)));
    }
    // at() throws for a label with no timer, such as one only posted.
    bool cancel(const std::string& label) { return loop.cancel(ids.at(label)); }
};

struct Case {
    const char* name;
    std::function<void(Harness&)> setup;
    double advanceTo;
    std::vector<std::string> trace;
};

TEST(ManualTimerLoopTest, RunsWorkInDeadlineOrderAtItsDeadline) {
    // Posted work counts as due now and takes its place among zero-delay timers by scheduling
    // order: p, zero, q. A repeat re-armed at 1 for 1.5 is scheduled after o, so o runs first. A
    // zero interval is raised to 0.001, giving runs at 0, 0.001 and 0.002 before 0.0025. Work that
    // a at 1 schedules runs in the same advance once due, and late, due at 6, does not.
    const Case cases[] = {
        {"deadline order",
         [](Harness& h) {
             h.once("c", 3);
             h.once("a", 1);
             h.once("b", 2);
         },
         5,
         {"a@1", "b@2", "c@3"}},
        {"ties in scheduling order, posted work included",
         [](Harness& h) {
             h.post("p");
             h.once("zero", 0);
             h.once("x", 1);
             h.once("y", 1);
             h.post("q");
         },
         1,
         {"p@0", "zero@0", "q@0", "x@1", "y@1"}},
        {"repeating at its interval",
         [](Harness& h) { h.repeat("r", 1, 0.5); },
         2.2,
         {"r@1", "r@1.5", "r@2"}},
        {"a re-armed repeat ties after a timer scheduled before it fired",
         [](Harness& h) {
             h.repeat("r", 1, 0.5);
             h.once("o", 1.5);
         },
         1.5,
         {"r@1", "o@1.5", "r@1.5"}},
        {"negative or NaN delay counts as zero, interval at least a millisecond",
         [](Harness& h) {
             h.once("neg", -1);
             h.once("nan", std::nan(""));
             h.repeat("r", 0, 0);
         },
         0.0025,
         {"neg@0", "nan@0", "r@0", "r@0.001", "r@0.002"}},
        {"cancelled before its deadline",
         [](Harness& h) {
             h.once("a", 1);
             h.once("b", 2);
             h.cancel("a");
         },
         3,
         {"b@2"}},
        {"cancelled by a timer due at the same time",
         [](Harness& h) {
             h.once("a", 1, [&h] { h.cancel("b"); });
             h.once("b", 1);
         },
         2,
         {"a@1"}},
        {"a repeat cancelling itself",
         [](Harness& h) {
             h.repeat("r", 1, 1, [&h] {
                 if (h.trace.size() == 2) {
                     h.cancel("r");
                 }
             });
         },
         10,
         {"r@1", "r@2"}},
        {"a repeat cancelled between two firings",
         [](Harness& h) {
             h.repeat("r", 1, 1);
             h.once("c", 2.5, [&h] { h.cancel("r"); });
         },
         10,
         {"r@1", "r@2", "c@2.5"}},
        {"work scheduled by work runs in the same advance when due",
         [](Harness& h) {
             h.once("a", 1, [&h] {
                 h.once("b", 0.5);
                 h.once("now", 0);
                 h.post("p");
                 h.once("late", 5);
             });
         },
         2,
         {"a@1", "now@1", "p@1", "b@1.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        c.setup(h);
        // advanceTo returns how many pieces ran, and the clock ends at the target even when the
        // last work was earlier.
        EXPECT_EQ(h.loop.advanceTo(c.advanceTo), c.trace.size());
        EXPECT_EQ(h.trace, c.trace);
        EXPECT_EQ(h.clock.now(), c.advanceTo);
    }
}

TEST(ManualTimerLoopTest, PostedWorkWaitsForTheNextAdvanceAndRunsAtTheCurrentTime) {
    Harness h;
    h.clock.set(5);
    h.post("p");
    // The delay counts from the clock's current 5, so t is due at 6.
    h.once("t", 1);
    EXPECT_TRUE(h.trace.empty());
    EXPECT_EQ(h.loop.pending(), 2u);

    // Only p is due, so one piece runs and the clock stays at 5.
    EXPECT_EQ(h.loop.runPending(), 1u);
    EXPECT_EQ(h.trace, (std::vector<std::string>{"p@5"}));
    EXPECT_EQ(h.loop.advanceBy(0.5), 0u);
    EXPECT_EQ(h.loop.advanceBy(0.5), 1u);
    EXPECT_EQ(h.trace, (std::vector<std::string>{"p@5", "t@6"}));
    EXPECT_EQ(h.loop.pending(), 0u);
}

TEST(ManualTimerLoopTest, WhatWorkAsksToRunAfterItRunsBeforeWhatWaitsAndOutsideWorkIsPosted) {
    Harness h;
    // Called from outside any work, postAfterCurrent queues like post.
    h.loop.postAfterCurrent(h.record("outside", {}));
    EXPECT_EQ(h.loop.pending(), 1u) << "no work runs now: it waits as posted work does";
    h.post("work", [&] {
        h.post("posted");
        h.loop.postAfterCurrent(
            h.record("after", [&] { h.loop.postAfterCurrent(h.record("after that", {})); }));
    });
    // Five labels run but the count is 3, so work queued with postAfterCurrent from inside work is
    // not counted on its own. It runs straight after the current work, chained, ahead of posted
    // work that was already waiting.
    EXPECT_EQ(h.loop.runPending(), 3u);
    EXPECT_EQ(h.trace,
              (std::vector<std::string>{"outside@0", "work@0", "after@0", "after that@0", "posted@0"}));
}

TEST(ManualTimerLoopTest, AdvancingToAnEarlierTimeNeverMovesTheClockBack) {
    Harness h;
    h.clock.set(10);
    h.post("p");
    // Posted work still runs, at the current time 10, and the clock is not moved back to 3.
    EXPECT_EQ(h.loop.advanceTo(3), 1u);
    EXPECT_EQ(h.trace, (std::vector<std::string>{"p@10"}));
    EXPECT_EQ(h.clock.now(), 10);
}

TEST(ManualTimerLoopTest, CancelSaysWhetherTheTimerWasStillScheduled) {
    Harness h;
    std::vector<bool> fromItsOwnWork;
    h.once("once", 1, [&] { fromItsOwnWork.push_back(h.cancel("once")); });
    h.repeat("repeat", 1, 1, [&] { fromItsOwnWork.push_back(h.cancel("repeat")); });
    h.once("pending", 5);

    // 999 was never issued, so there is nothing to cancel.
    EXPECT_FALSE(h.loop.cancel(TimerId{999}));
    h.loop.advanceTo(2);
    // A one-shot timer has left the queue when its work starts; a repeating one is cancelled by its work.
    EXPECT_EQ(fromItsOwnWork, (std::vector<bool>{false, true}));
    EXPECT_FALSE(h.cancel("once"));
    EXPECT_FALSE(h.cancel("repeat"));
    EXPECT_TRUE(h.cancel("pending"));
    EXPECT_FALSE(h.cancel("pending"));
}

// Runs a callback when the last copy of the work holding it goes, as an engine whose destructor cancels its
// own timers does when a loop drops the only work still holding it.
class OnRelease {
public:
    explicit OnRelease(std::function<void()> callback)
        : callback_(std::move(callback)) {}
    // The callback runs unconditionally, so it must be non-empty.
    ~OnRelease() { callback_(); }
    OnRelease(const OnRelease&) = delete;
    OnRelease& operator=(const OnRelease&) = delete;

private:
    std::function<void()> callback_;
};

TEST(ManualTimerLoopTest, WorkItDropsMayCallBackIntoTheLoop) {
    ManualClock clock;
    std::vector<std::string> trace;
    {
        ManualTimerLoop loop(clock);
        const TimerId other = loop.scheduleOnce(1, [&] { trace.push_back("other"); });
        auto onRelease = std::make_shared<OnRelease>(
            [&, other] { trace.push_back(loop.cancel(other) ? "cancelled" : "gone"); });
        // After the reset below, this timer's work holds the only reference, so cancelling it
        // destroys the OnRelease.
        const TimerId dropped = loop.scheduleOnce(1, [onRelease] {});
        loop.scheduleOnce(1, [onRelease = std::make_shared<OnRelease>([&] { loop.post([] {}); })] {});
        onRelease.reset();

        // Releasing the dropped work calls back into cancel for other, which is still scheduled,
        // so the trace shows "cancelled".
        EXPECT_TRUE(loop.cancel(dropped));
        EXPECT_EQ(trace, (std::vector<std::string>{"cancelled"}));
        // Destroying the loop drops the last timer, whose release posts to the loop on its way out.
    }
    // The release that posts during the loop's destruction leaves the trace unchanged.
    EXPECT_EQ(trace, (std::vector<std::string>{"cancelled"}));
}

} // namespace
} // namespace fw
