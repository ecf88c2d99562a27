#include "platform/linux/TapDelivery.h"

#include "base/ThreadTimerLoop.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <latch>
#include <optional>
#include <thread>

namespace fw {
namespace {

// Waits until the loop has run everything posted to it before now.
void drain(ThreadTimerLoop& loop) {
    std::promise<void> ran;
    loop.post([&ran] { ran.set_value(); });
    ran.get_future().wait();
}

// The X tap lets the server go on from the callback's thread the moment the callback answers: the asking
// thread would otherwise have to wake first, while the action the press fired already sends its requests.
TEST(TapDeliveryTest, TheAnswerIsHeardOnTheCallbacksThreadBeforeTheAskerGoesOn) {
    for (const bool drop : {true, false}) {
        SCOPED_TRACE(drop ? "swallowed" : "let through");
        std::thread::id callbackThread;
        std::optional<bool> heard;
        std::thread::id heardOn;
        ThreadTimerLoop loop{"tap-callback"};
        TapDelivery delivery(loop, [&](const InputEvent&) {
            callbackThread = std::this_thread::get_id();
            return drop;
        });
        const auto answer = delivery.ask(InputEvent{}, [&](bool given) {
            heard = given;
            heardOn = std::this_thread::get_id();
        });
        EXPECT_EQ(answer, drop);
        EXPECT_EQ(heard, drop) << "heard before ask returned";
        EXPECT_EQ(heardOn, callbackThread);
    }
}

// A press that went on unanswered must not be answered later: the tap has replayed it by then, and a late
// answer would let go of the next press the server holds.
TEST(TapDeliveryTest, APressPassedByIsNeverAnsweredLater) {
    struct Case {
        const char* name;
        bool callbackBegun; // the callback has the press when the deadline passes
    };
    for (const Case c : {Case{"the callback is slower than the deadline", true},
                         Case{"the callback's thread is busy past the deadline", false}}) {
        SCOPED_TRACE(c.name);
        std::latch passedBy(1);
        std::atomic<bool> called = false;
        std::atomic<bool> heard = false;
        ThreadTimerLoop loop{"tap-callback"};
        TapDelivery delivery(loop, [&](const InputEvent&) {
            called = true;
            passedBy.wait();
            return true;
        });
        if (!c.callbackBegun) {
            loop.post([&passedBy] { passedBy.wait(); });
        }
        EXPECT_EQ(delivery.ask(InputEvent{}, [&](bool) { heard = true; }), std::nullopt);
        passedBy.count_down();
        drain(loop);
        EXPECT_EQ(called, c.callbackBegun) << "a press passed by before the callback had it stays unheard";
        EXPECT_FALSE(heard);
    }
}

} // namespace
} // namespace fw
