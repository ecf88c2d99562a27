#include "engine/EngineRig.h"
#include "engine/EventConstants.h"
#include "engine/KeyEvents.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace fw {
namespace {

using namespace testing;

// Waits until the loop has run everything posted to it so far.
void drain(Executor& loop) {
    std::promise<void> done;
    loop.post([&done] { done.set_value(); });
    done.get_future().wait();
}

InputEvent withPhase(InputEventType type, std::int64_t systemType, std::int64_t phase) {
    InputEvent event;
    event.type = type;
    event.systemEventType = systemType;
    event.gestureHIDType = hidEventTypeDockSwipe;
    event.gesturePhase = phase;
    event.scrollPhase = phase;
    return event;
}

// The session as the engine's threads meet it: contact frames on one thread, tap events answered on the
// "event-tap" loop, held keys repeating on the "held-key-repeat" loop, and the configuration reloaded,
// stopped and started on the test's thread, all at once. Run under ThreadSanitizer, this shows the tables and
// engines are swapped safely under their readers.
TEST(EngineThreadsConcurrent, FramesTapEventsAndReloadsRunTogether) {
    BasicEngineRig<ThreadTiming> rig;
    rig.desktop.deviceRegistry().add(11, {.serialNumber = "PAD1"});
    const auto pad = rig.desktop.multitouchSource().add({.familyID = 128, .registryID = 11});
    rig.writeBindings(
        "work",
        {R"({"trigger":{"type":"gesture","device":"trackpad","fingers":3,"direction":"right"},
             "action":{"type":"maximize"}})",
         R"({"trigger":{"type":"gesture","device":"trackpad","fingers":2,"direction":"up"},"action":{"type":"sleep"}})",
         R"({"trigger":{"type":"keyPress","keyCode":96},"action":{"type":"pressKey","keyCode":36}})",
         R"({"trigger":{"type":"keyPress","keyCode":65536,"repeatWhenHeld":true},"action":{"type":"lockScreen"}})",
         R"({"trigger":{"type":"mouseButton","button":2,"clicks":2},"action":{"type":"shell","command":"make"}})"});
    // Held-back clicks come back, or fire, within the test's short run.
    rig.desktop.systemPreferences().setUserDefault("com.apple.mouse.doubleClickThreshold", 0.002);
    rig.engine.start();

    std::atomic<bool> done{false};
    std::atomic<int> swipes{0};
    std::thread frames([&] {
        auto& source = rig.desktop.multitouchSource();
        while (!done) {
            source.touch(pad, touches(fingers(3, 0.3f, 0.5f)));
            source.touch(pad, touches(fingers(3, 0.45f, 0.5f)));
            source.touch(pad, {});
            source.touch(pad, touches(fingers(2, 0.5f, 0.5f)));
            source.touch(pad, {});
            ++swipes;
        }
    });
    const std::vector<InputEvent> session = {
        down(96),
        up(96),
        mediaKey(0, true),
        mouseEvent(2, true, 1),
        mouseEvent(2, false, 1),
        mouseEvent(2, true, 2),
        mouseEvent(2, false, 2),
        mouseEvent(2, true, 1),
        mouseEvent(2, false, 1),
        mediaKey(0, false),
        withPhase(InputEventType::scrollWheel, 0, phaseBegan),
        withPhase(InputEventType::dockControl, cgsEventDockControl, phaseBegan),
        withPhase(InputEventType::gesture, cgsEventGesture, phaseEnded),
        withPhase(InputEventType::scrollWheel, 0, phaseEnded),
    };
    std::size_t sent = 0;
    const auto answered = [&taps = rig.desktop.inputTap()] {
        return taps.passed().size() + taps.dropped().size();
    };
    std::thread events([&] {
        while (!done) {
            for (const auto& event : session) {
                rig.desktop.inputTap().send(event);
                ++sent;
            }
            // The system waits for the tap's answers; it never runs far ahead of them.
            while (!done && answered() + 100 < sent) {
                std::this_thread::yield();
            }
        }
    });

    for (int round = 0; round < 24; ++round) {
        rig.engine.reload();
        if (round % 4 == 0) {
            rig.engine.stop();
            rig.engine.start();
        }
        rig.mainQueue.runPending();
    }
    // The reloads can outpace the frames thread; let it finish a couple of whole swipes with the engine
    // running, so the swipe below is fired by a settled configuration, not by luck.
    const int swipesSoFar = swipes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (swipes < swipesSoFar + 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    done = true;
    frames.join();
    events.join();
    rig.engine.stop();
    drain(rig.eventTapLoop);
    drain(rig.repeatLoop);
    rig.mainQueue.runPending();

    // Every event got its answer, whatever the engine was doing at the time.
    EXPECT_EQ(answered(), sent);
    EXPECT_FALSE(containing(rig.logged(), "Trackpad: 3-finger swipe RIGHT → maximize window").empty());
}

} // namespace
} // namespace fw
