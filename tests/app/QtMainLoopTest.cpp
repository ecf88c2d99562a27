/*
 * Tests QtMainLoop, which runs posted work and timers on Qt's event loop in the thread that loop
 * belongs to. It covers posting from another thread, order, cancelling, repeating timers, giving
 * other events their turn, postAfterCurrent around a nested loop, and the dropping of work still
 * pending when the object is destroyed. EventLoopRun drives each test: it runs a QEventLoop until
 * the test calls quit and fails after five seconds.
 */
#include "app/QtMainLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace fw {
namespace {

// Runs Qt's event loop until quit is called or a generous limit passes.
class EventLoopRun {
public:
    void untilQuit() {
        // Exit code 1 from this safety timer tells a timeout apart from quit's 0; the timer is
        // parented to loop_, so it goes away with it.
        QTimer::singleShot(5000, &loop_, [this] { loop_.exit(1); });
        EXPECT_EQ(loop_.exec(), 0) << "the loop did not finish in time";
    }
    void quit() { loop_.exit(0); }

private:
    QEventLoop loop_;
};

TEST(QtMainLoopTest, WorkFromAnyThreadRunsOnTheMainThreadInOrder) {
    QtMainLoop loop;
    EventLoopRun run;
    std::vector<std::string> ran;
    const auto mainThread = std::this_thread::get_id();
    std::thread other([&] {
        loop.scheduleOnce(0.03, [&] {
            ran.push_back(std::this_thread::get_id() == mainThread ? "timer on main" : "timer elsewhere");
            run.quit();
        });
        loop.post([&] { ran.push_back("first"); });
        loop.post([&] { ran.push_back("second"); });
    });
    other.join();
    // Posting and scheduling from the other thread only queue the work; it waits for the event
    // loop.
    EXPECT_TRUE(ran.empty()) << "nothing runs outside the event loop";
    run.untilQuit();
    // Both posts run in order before the 30 ms timer.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "timer on main"}));
}

TEST(QtMainLoopTest, ACancelledTimerNeverRunsAndRepeatingOnesRepeat) {
    QtMainLoop loop;
    EventLoopRun run;
    int ticks = 0;
    bool cancelledRan = false;
    const TimerId doomed = loop.scheduleOnce(0.01, [&] { cancelledRan = true; });
    // cancel reports true for a timer that was still pending.
    EXPECT_TRUE(loop.cancel(doomed));
    TimerId repeating{};
    // Delay 0, then every 5 ms; repeating is assigned before the first tick, since nothing runs
    // until untilQuit.
    repeating = loop.scheduleRepeating(0.0, 0.005, [&] {
        if (++ticks == 3) {
            loop.cancel(repeating);
            // The 20 ms wait after cancelling leaves room for a fourth tick, which a failed cancel
            // would add.
            loop.scheduleOnce(0.02, [&] { run.quit(); });
        }
    });
    run.untilQuit();
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(cancelledRan);
}

TEST(QtMainLoopTest, WorkThatPostsMoreLeavesTheEventLoopItsTurn) {
    QtMainLoop loop;
    EventLoopRun run;
    // The work posts itself forever; the test ends only if the 10 ms timer still fires, otherwise
    // untilQuit fails after five seconds.
    std::function<void()> again = [&] { loop.post(again); };
    loop.post(again);
    QTimer::singleShot(10, [&] { run.quit(); });
    run.untilQuit();
}

TEST(QtMainLoopTest, WhatWorkAsksToRunAfterItRunsBeforeAnyOtherEventAlsoAroundANestedLoop) {
    QtMainLoop loop;
    EventLoopRun run;
    std::vector<std::string> ran;
    loop.post([&] {
        QTimer::singleShot(0, [&] { ran.push_back("window event"); });
        loop.post([&] { ran.push_back("posted"); });
        loop.postAfterCurrent([&] {
            ran.push_back("after the first");
            loop.postAfterCurrent([&] { ran.push_back("after that"); });
        });
        // As a modal dialog does: another loop runs other work meanwhile, each with its own to run after it.
        QEventLoop nested;
        loop.post([&] {
            ran.push_back("nested");
            loop.postAfterCurrent([&] {
                ran.push_back("after the nested");
                nested.quit();
            });
        });
        nested.exec();
        ran.push_back("first");
        QTimer::singleShot(0, [&] {
            ran.push_back("later window event");
            run.quit();
        });
    });
    run.untilQuit();
    // Trace: inside the nested loop the earlier window event and the plain post run first, then
    // the nested work, whose own after-work runs straight after it and ends the nested loop. Only
    // when the outer work returns do its after-work and that work's chained after-work run, before
    // the later window event.
    EXPECT_EQ(ran, (std::vector<std::string>{"window event", "posted", "nested", "after the nested", "first",
                                             "after the first", "after that", "later window event"}));
}

TEST(QtMainLoopTest, WorkStillWaitingWhenTheLoopGoesIsDropped) {
    bool ran = false;
    {
        QtMainLoop loop;
        loop.post([&] { ran = true; });
        loop.scheduleOnce(0.0, [&] { ran = true; });
        // Both are handed over to the event loop, which has not run yet.
    }
    // Events are processed after destruction, and nothing runs.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace fw
