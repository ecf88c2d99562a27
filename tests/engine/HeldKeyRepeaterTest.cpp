#include "engine/HeldKeyRepeater.h"

#include "base/ManualClock.h"
#include "base/ManualTimerLoop.h"
#include "base/ThreadTimerLoop.h"
#include "support/KeyCodes.h"

#include <atomic>
#include <fmt/format.h>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

class HeldKeyRepeaterTest : public ::testing::Test {
protected:
    // Each fire is listed as the key's name, "@" and the time in milliseconds.
    std::function<void()> recorder(std::string name) {
        return [this, name = std::move(name)] {
            fires.push_back(fmt::format("{}@{:.0f}", name, clock.now() * 1000));
        };
    }

    ManualClock clock;
    ManualTimerLoop loop{clock};
    std::vector<std::string> fires;
    std::unique_ptr<HeldKeyRepeater> repeater = std::make_unique<HeldKeyRepeater>(loop);
};

TEST_F(HeldKeyRepeaterTest, FiresAfterTheDelayThenAtEachIntervalUntilStopped) {
    repeater->start(keyK, 0.4, 0.1, recorder("K"));
    loop.advanceTo(0.95);
    repeater->stop(keyK);
    loop.advanceTo(3);
    EXPECT_EQ(fires, (std::vector<std::string>{"K@400", "K@500", "K@600", "K@700", "K@800", "K@900"}));
    EXPECT_EQ(loop.pending(), 0u);
}

TEST_F(HeldKeyRepeaterTest, ARepeatEndsByItselfAfterAMinuteOfFiring) {
    struct Case {
        double interval;
        std::size_t limit;
    };
    for (const auto c : {Case{0.1, 600}, Case{0, 6000}, Case{-1, 6000}, Case{0.01, 6000}, Case{100, 0}}) {
        SCOPED_TRACE(c.interval);
        fires.clear();
        repeater->start(keyK, 0, c.interval, recorder("K"));
        loop.advanceBy(200);
        EXPECT_EQ(fires.size(), c.limit);
        EXPECT_EQ(loop.pending(), 0u);
    }
    // The next press of the key starts a new repeat.
    fires.clear();
    repeater->start(keyK, -1, 0.1, recorder("K"));
    loop.advanceBy(0.15);
    EXPECT_EQ(fires.size(), 2u);
}

TEST_F(HeldKeyRepeaterTest, EachKeyRepeatsOnItsOwnAndANewStartReplacesTheRunningRepeat) {
    repeater->start(keyK, 0.4, 0.1, recorder("K"));
    loop.advanceTo(0.2);
    repeater->start(keyQ, 0.1, 0.25, recorder("Q"));
    repeater->start(keyK, 0.4, 0.1, recorder("K2")); // a lost key-up: the second key-down restarts it
    loop.advanceTo(0.75);
    repeater->stop(keyQ);
    loop.advanceTo(0.85);
    EXPECT_EQ(fires, (std::vector<std::string>{"Q@300", "Q@550", "K2@600", "K2@700", "K2@800"}));
}

TEST_F(HeldKeyRepeaterTest, NoRepeatOutlivesItsRepeater) {
    repeater->start(keyK, 0.4, 0.1, recorder("K"));
    repeater->start(keyQ, 0.4, 0.1, recorder("Q"));
    loop.advanceTo(0.45);
    repeater->cancelAll();
    loop.advanceTo(1);
    repeater->start(keyK, 0, 0.1, recorder("K"));
    repeater.reset();
    loop.advanceTo(2);
    EXPECT_EQ(fires, (std::vector<std::string>{"K@400", "Q@400"}));
    EXPECT_EQ(loop.pending(), 0u);
}

// Starts, key-ups and the repeater's end race the ticks of a real loop, which fire (interval 0) or end by
// themselves at once (an interval longer than the whole repeat); for ThreadSanitizer. Nothing is timed.
TEST(HeldKeyRepeaterConcurrentTest, StartsStopsAndTheEndRaceTheTicks) {
    ThreadTimerLoop loop("held-key-repeat");
    std::atomic<int> fired{0};
    {
        HeldKeyRepeater repeater(loop);
        for (int round = 0; round < 500; ++round) {
            repeater.start(round % 4, 0, round % 2 == 0 ? 0 : 100, [&fired] { ++fired; });
            if (round % 3 == 0) {
                repeater.stop(round % 4);
            }
        }
    }
    // Once a tick that was running as the repeater ended is over, nothing fires any more.
    const auto drain = [&loop] {
        std::promise<void> done;
        loop.post([&done] { done.set_value(); });
        done.get_future().wait();
    };
    drain();
    const int afterEnd = fired.load();
    drain();
    EXPECT_EQ(fired.load(), afterEnd);
}

} // namespace
} // namespace fw
