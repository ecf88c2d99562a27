#include "base/ThreadTimerLoop.h"

#include "base/SteadyClock.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace fw {
namespace {

// Long enough for a loaded machine under ThreadSanitizer; only a broken loop ever waits this long.
constexpr auto kPatience = std::chrono::seconds(30);

bool arrives(std::future<void>& future) {
    return future.wait_for(kPatience) == std::future_status::ready;
}

// Waits until the loop has handled everything due up to `delaySeconds` from now: the loop runs in deadline
// order, so once a timer with that delay has run, nothing due before it is still to come.
bool settle(TimerLoop& loop, double delaySeconds) {
    std::promise<void> done;
    auto settled = done.get_future();
    loop.scheduleOnce(delaySeconds, [&done] { done.set_value(); });
    return arrives(settled);
}

// A list of labels written on the loop's thread and read on the test's.
class Trace {
public:
    std::function<void()> record(std::string label) {
        return [this, label] {
            std::lock_guard guard(lock_);
            labels_.push_back(label);
        };
    }
    std::vector<std::string> labels() const {
        std::lock_guard guard(lock_);
        return labels_;
    }

private:
    mutable std::mutex lock_; // guards labels_
    std::vector<std::string> labels_;
};

TEST(ThreadTimerLoopTest, RunsPostedWorkInOrderThenTimersByDeadline) {
    constexpr double kGap = 0.1;
    SteadyClock clock;
    // The timers are scheduled latest-first, kGap apart. A test thread stalled for longer than kGap while
    // scheduling them would have pushed a later call's deadline past an earlier one's, which says nothing
    // of the loop: such a round is scheduled again, on a fresh loop.
    for (int round = 0;; ++round) {
        ThreadTimerLoop loop("fw-test");
        Trace trace;
        std::vector<std::string> expected;
        for (int i = 0; i < 20; ++i) {
            expected.push_back("p" + std::to_string(i));
            loop.post(trace.record(expected.back()));
        }
        const double scheduling = clock.now();
        const double start = scheduling + 0.05;
        for (const auto& [label, offset] : {std::pair{"c", 2 * kGap}, {"b", kGap}, {"a", 0.0}}) {
            loop.scheduleOnce(start + offset - clock.now(), trace.record(label));
        }
        const bool stalled = clock.now() - scheduling >= kGap;
        expected.insert(expected.end(), {"a", "b", "c"});

        ASSERT_TRUE(settle(loop, 3 * kGap));
        if (stalled && round < 10) {
            continue;
        }
        EXPECT_EQ(trace.labels(), expected);
        return;
    }
}

TEST(ThreadTimerLoopTest, RepeatsAtItsIntervalUntilCancelled) {
    constexpr double kDelay = 0.01;
    constexpr double kInterval = 0.005;
    ThreadTimerLoop loop("fw-test");
    SteadyClock clock;
    std::mutex lock; // guards times
    std::vector<double> times;
    std::promise<void> fifth;
    auto fired = fifth.get_future();

    const double scheduled = clock.now();
    const TimerId id = loop.scheduleRepeating(kDelay, kInterval, [&] {
        std::lock_guard guard(lock);
        times.push_back(clock.now());
        if (times.size() == 5) {
            fifth.set_value();
        }
    });
    ASSERT_TRUE(arrives(fired));
    ASSERT_TRUE(loop.cancel(id));
    // Whatever was running when cancel returned has finished once posted work runs.
    std::promise<std::size_t> countAtCancel;
    auto counted = countAtCancel.get_future();
    loop.post([&] {
        std::lock_guard guard(lock);
        countAtCancel.set_value(times.size());
    });
    ASSERT_EQ(counted.wait_for(kPatience), std::future_status::ready);
    const std::size_t count = counted.get();
    ASSERT_TRUE(settle(loop, 10 * kInterval));

    std::lock_guard guard(lock);
    EXPECT_EQ(times.size(), count);
    // A tick may come late, and skip ticks, but never early.
    for (std::size_t k = 0; k < times.size(); ++k) {
        EXPECT_GE(times[k], scheduled + kDelay + k * kInterval) << "tick " << k;
    }
}

TEST(ThreadTimerLoopTest, RepeatCancelledFromItsOwnWorkNeverRunsAgain) {
    ThreadTimerLoop loop("fw-test");
    std::promise<TimerId> idPromise;
    std::shared_future<TimerId> id = idPromise.get_future().share();
    std::atomic<int> runs = 0;
    std::atomic<bool> cancelled = false;
    idPromise.set_value(loop.scheduleRepeating(0, 0.001, [&] {
        if (++runs == 3) {
            cancelled = loop.cancel(id.get());
        }
    }));

    ASSERT_TRUE(settle(loop, 0.05));
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(cancelled);
}

TEST(ThreadTimerLoopTest, RepeatCancelledFromAnotherThreadWhileItRunsNeverRunsAgain) {
    ThreadTimerLoop loop("fw-test");
    std::promise<void> running;
    std::promise<void> cancelled;
    auto isRunning = running.get_future();
    auto wasCancelled = cancelled.get_future();
    std::atomic<int> runs = 0;
    const TimerId id = loop.scheduleRepeating(0, 0.001, [&] {
        if (++runs == 2) {
            running.set_value();
            wasCancelled.wait();
        }
    });

    ASSERT_TRUE(arrives(isRunning));
    EXPECT_TRUE(loop.cancel(id));
    cancelled.set_value();
    ASSERT_TRUE(settle(loop, 0.05));
    EXPECT_EQ(runs, 2);
}

// Cancels each timer just before, at or just after its deadline, racing the loop that is about to start it:
// a cancel that reports success must mean the timer never runs, and one that fails that it has run.
TEST(ThreadTimerLoopTest, TimersCancelledFromAnotherThreadNeverStart) {
    constexpr int kRounds = 10;
    constexpr int kTimers = 200;
    constexpr double kSpacing = 50e-6;
    ThreadTimerLoop loop("fw-test");
    SteadyClock clock;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::atomic<bool>> ran(kTimers);
        std::vector<char> cancelled(kTimers);
        std::vector<TimerId> ids;
        std::vector<double> deadlines;
        const double start = clock.now() + 0.005;
        for (int i = 0; i < kTimers; ++i) {
            deadlines.push_back(start + i * kSpacing);
            ids.push_back(loop.scheduleOnce(deadlines.back() - clock.now(), [&ran, i] { ran[i] = true; }));
        }
        std::thread canceller([&] {
            for (int i = 0; i < kTimers; ++i) {
                const double aim = deadlines[i] + (i % 3 - 1) * kSpacing / 2;
                while (clock.now() < aim) {
                    std::this_thread::yield();
                }
                cancelled[i] = loop.cancel(ids[i]);
            }
        });
        canceller.join();
        ASSERT_TRUE(settle(loop, 0.001));

        for (int i = 0; i < kTimers; ++i) {
            EXPECT_NE(ran[i].load(), static_cast<bool>(cancelled[i])) << "timer " << i;
        }
    }
}

TEST(ThreadTimerLoopTest, DestructionDropsPendingWorkWithoutRunningIt) {
    std::atomic<bool> ran = false;
    auto capture = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = capture;
    {
        ThreadTimerLoop loop("fw-test");
        loop.scheduleOnce(3600, [capture, &ran] { ran = true; });
        loop.scheduleRepeating(3600, 1, [capture, &ran] { ran = true; });
        ASSERT_TRUE(settle(loop, 0)); // the thread is up and waiting for the far deadlines
        capture.reset();
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watch.expired());
}

TEST(ThreadTimerLoopTest, NamesItsThreadKeepingAtMostFifteenCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"held-key-repeat", "held-key-repeat"},
        {"event-tap", "event-tap"},
        {"a-name-longer-than-fifteen", "a-name-longer-t"},
    };
    for (const auto& [name, shown] : cases) {
        SCOPED_TRACE(name);
        ThreadTimerLoop loop(name);
        std::promise<std::string> seen;
        auto seenName = seen.get_future();
        loop.post([&seen] {
            char buffer[16] = {};
            pthread_getname_np(pthread_self(), buffer, sizeof buffer);
            seen.set_value(buffer);
        });
        ASSERT_EQ(seenName.wait_for(kPatience), std::future_status::ready);
        EXPECT_EQ(seenName.get(), shown);
    }
}

} // namespace
} // namespace fw
