#include "TouchRig.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace fw::testing {
namespace {

// The recogniser's three threads at once: frames on the multitouch thread, queries and clicks on the
// event-tap thread, capture arming and the main queue on the main thread. Meant for ThreadSanitizer builds,
// where a field touched outside the lock shows up as a race; elsewhere it checks that nothing deadlocks.
TEST(RecognizerThreads, FramesQueriesClicksAndCaptureShareOneLock) {
    TouchRig rig;
    rig.bind(R"({"type":"gesture","device":"trackpad","fingers":2,"direction":"up"})");
    std::atomic<bool> framesDone{false};
    // Touches of 0.4 seconds: too long for taps, so nothing is logged whether or not a capture silences them.
    std::thread multitouch([&] {
        for (int i = 0; i < 2000; ++i) {
            rig.clock.set(i * 0.008);
            rig.play({frame(i * 0.008, i % 50 == 49 ? std::vector<Contact>{} : fingers(2, 0.5f, 0.5f))});
        }
        rig.play({lift(100)});
        framesDone = true;
    });
    std::thread eventTap([&] {
        while (!framesDone) {
            rig.recognizer.isSuppressing(DeviceKind::trackpad);
            rig.recognizer.wantsHorizontalCapture(DeviceKind::magicMouse);
            rig.recognizer.touchStateActive(DeviceKind::trackpad);
            rig.recognizer.handleClick(otherMouseSender); // another mouse: ignored, as every surface is known
            rig.recognizer.handleClickRelease();
        }
    });
    while (!framesDone) {
        rig.recognizer.captureNextTouch(DeviceKind::trackpad, nullptr, [](auto, auto) {});
        rig.mainQueue.drain();
        rig.recognizer.cancelTouchCapture();
    }
    multitouch.join();
    eventTap.join();
    rig.mainQueue.drain();
    EXPECT_FALSE(rig.recognizer.touchStateActive(DeviceKind::trackpad));
    EXPECT_EQ(rig.logged(), Lines{});
}

} // namespace
} // namespace fw::testing
