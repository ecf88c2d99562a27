#include "platform/linux/uinput/TimelyAnswer.h"

#include "base/ManualClock.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Runs the question at once, after the time the answer takes.
class SlowAnswerer final : public Executor {
public:
    SlowAnswerer(ManualClock& clock, double takes)
        : clock_(clock)
        , takes_(takes) {}
    void post(std::function<void()> work) override {
        clock_.advance(takes_);
        work();
    }

private:
    ManualClock& clock_;
    double takes_;
};

// Never gets round to the question.
class Silent final : public Executor {
public:
    void post(std::function<void()> work) override { kept.push_back(std::move(work)); }
    std::vector<std::function<void()>> kept;
};

TEST(TimelyAnswerTest, AnAnswerCountsUpToTheDeadlineAndNotAfter) {
    struct Case {
        double takes;
        bool drop;
        std::optional<bool> answer;
    };
    const Case cases[] = {
        {0.0, true, true},          {0.1, false, false}, {0.25, true, true}, {0.2501, true, std::nullopt},
        {3.0, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.takes);
        ManualClock clock(100);
        SlowAnswerer thread(clock, c.takes);
        EXPECT_EQ(askInTime(thread, clock, [&] { return c.drop; }), c.answer);
    }
}

TEST(TimelyAnswerTest, AQuestionNobodyAnswersIsNotWaitedForLongerThanTheDeadline) {
    ManualClock clock;
    Silent thread;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(askInTime(thread, clock, [] { return true; }), std::nullopt);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, kAnswerDeadline);
    EXPECT_LT(waited, kAnswerDeadline * 8);
    // Answered at last, the question finds nobody waiting and does no harm.
    ASSERT_EQ(thread.kept.size(), 1u);
    thread.kept.front()();
}

} // namespace
} // namespace fw
