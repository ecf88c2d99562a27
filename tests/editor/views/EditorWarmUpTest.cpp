#include "editor/views/EditorWarmUp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fw {
namespace {

// Turns the event loop until the condition holds, or gives up after a generous while.
bool turnUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return done();
}

// Turns the event loop for a while in which nothing more is expected to happen.
void turnAWhile() {
    bool passed = false;
    QTimer::singleShot(300, [&] { passed = true; });
    ASSERT_TRUE(turnUntil([&] { return passed; }));
}

TEST(EditorWarmUp, RunsItsStepsInOrderLettingEventsInBetweenAndTheLongOneOffTheMainThread) {
    EditorWarmUp warmUp;
    std::vector<std::string> seen;
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> offThreadRan = false;
    std::latch offThreadMayEnd(1);
    QObject context;
    warmUp.schedule(std::chrono::milliseconds(0),
                    {.first = {[&] {
                                   seen.push_back("first");
                                   // An event that comes during a step is handled before the next step.
                                   QTimer::singleShot(0, &context, [&] { seen.push_back("event"); });
                               },
                               [&] { seen.push_back("second"); }},
                     .offThread =
                         [&] {
                             if (std::this_thread::get_id() != mainThread) {
                                 offThreadRan = true;
                                 offThreadMayEnd.wait();
                             }
                         },
                     .then = {[&] { seen.push_back("then"); }}});
    ASSERT_TRUE(turnUntil([&] { return offThreadRan.load(); }));
    // The event loop goes on while that step runs, and the steps after it wait for it.
    turnAWhile();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "event", "second"}));
    offThreadMayEnd.count_down();
    ASSERT_TRUE(turnUntil([&] { return seen.size() == 4; }));
    EXPECT_EQ(seen.back(), "then");
}

TEST(EditorWarmUp, WaitsForTheDelayAndStopsWhenItsOwnerGoes) {
    auto warmUp = std::make_unique<EditorWarmUp>();
    int ran = 0;
    QElapsedTimer sinceScheduled;
    sinceScheduled.start();
    qint64 firstAfter = -1;
    warmUp->schedule(std::chrono::milliseconds(200),
                     {.first = {[&] {
                                    firstAfter = sinceScheduled.elapsed();
                                    ++ran;
                                    warmUp.reset(); // the owner goes meanwhile
                                },
                                [&] { ++ran; }},
                      .offThread = [&] { ++ran; },
                      .then = {[&] { ++ran; }}});
    ASSERT_TRUE(turnUntil([&] { return ran > 0; }));
    EXPECT_GE(firstAfter, 200);
    // The turns that would have run the rest pass without them.
    turnAWhile();
    EXPECT_EQ(ran, 1);
}

TEST(EditorWarmUp, AnOwnerThatGoesDuringTheLongStepWaitsForItAndDropsTheRest) {
    auto warmUp = std::make_unique<EditorWarmUp>();
    std::atomic<bool> started = false;
    std::atomic<bool> ended = false;
    std::latch mayEnd(1);
    bool thenRan = false;
    warmUp->schedule(std::chrono::milliseconds(0), {.first = {},
                                                    .offThread =
                                                        [&] {
                                                            started = true;
                                                            mayEnd.wait();
                                                            ended = true;
                                                        },
                                                    .then = {[&] { thenRan = true; }}});
    ASSERT_TRUE(turnUntil([&] { return started.load(); }));
    mayEnd.count_down();
    warmUp.reset();
    EXPECT_TRUE(ended);
    turnAWhile();
    EXPECT_FALSE(thenRan);
}

} // namespace
} // namespace fw
