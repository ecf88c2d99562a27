#include "editor/views/EditorWarmUp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <string>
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

TEST(EditorWarmUp, RunsTheCallersStepsInOrderLettingEventsInBetween) {
    QObject context;
    std::vector<std::string> seen;
    EditorWarmUp::schedule(context, std::chrono::milliseconds(0),
                           {[&] {
                                seen.push_back("first");
                                // An event that comes during a step is handled before the next step.
                                QTimer::singleShot(0, &context, [&] { seen.push_back("event"); });
                            },
                            [&] { seen.push_back("second"); }});
    ASSERT_TRUE(turnUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "event", "second"}));
}

TEST(EditorWarmUp, WaitsForTheDelayAndStopsWhenItsContextGoes) {
    auto context = std::make_unique<QObject>();
    int ran = 0;
    QElapsedTimer sinceScheduled;
    sinceScheduled.start();
    qint64 firstAfter = -1;
    EditorWarmUp::schedule(*context, std::chrono::milliseconds(200),
                           {[&] {
                                firstAfter = sinceScheduled.elapsed();
                                ++ran;
                                context.reset(); // the owner goes while the warm-up is under way
                            },
                            [&] { ++ran; }});
    ASSERT_TRUE(turnUntil([&] { return ran > 0; }));
    EXPECT_GE(firstAfter, 200);
    // The turns that would have run the rest pass without them.
    bool passed = false;
    QTimer::singleShot(300, [&] { passed = true; });
    ASSERT_TRUE(turnUntil([&] { return passed; }));
    EXPECT_EQ(ran, 1);
}

} // namespace
} // namespace fw
