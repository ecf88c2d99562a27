/*
 * Tests FakeInputTap, which creates input taps that each have an event mask, a mode and an
 * executor. send() delivers an event to the enabled taps whose mask covers it. An active tap's
 * callback decides whether the event is dropped, and the verdict is known only once its executor
 * runs. Listen-only taps just observe. The fake records which events passed or were dropped, and
 * journals tap creation, enabling and removal.
 */
#include "platform/fake/FakeInputTap.h"

#include "base/ManualExecutor.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Sets only the key code; the type stays at InputEvent's default, which the key-down masks below
// accept.
InputEvent keyDown(std::int64_t code) {
    InputEvent event;
    event.keyCode = code;
    return event;
}

InputEvent click() {
    // The key code stays at its default, so the listener reports this click as 0.
    InputEvent event;
    event.type = InputEventType::leftMouseDown;
    return event;
}

std::vector<std::int64_t> codes(const std::vector<InputEvent>& events) {
    std::vector<std::int64_t> result;
    for (const auto& event : events) {
        result.push_back(event.keyCode);
    }
    return result;
}

TEST(FakeInputTapTest, EventsPassTheEnabledTapsInOrderAndAnActiveTapMayDropThem) {
    FakeJournal journal;
    FakeInputTap taps(journal);
    ManualExecutor tapThread;
    ManualExecutor mainThread;
    std::vector<std::string> seen;
    auto active = taps.create({eventMask({InputEventType::keyDown}), InputTap::Mode::active}, tapThread,
                              [&](const InputEvent& event) {
                                  seen.push_back("active " + std::to_string(event.keyCode));
                                  // Returning true drops the event, so key 1 ends up in dropped()
                                  // and key 2 passes.
                                  return event.keyCode == 1;
                              });
    auto listener = taps.create(
        {eventMask({InputEventType::keyDown, InputEventType::leftMouseDown}), InputTap::Mode::listenOnly},
        mainThread, [&](const InputEvent& event) {
            seen.push_back("listener " + std::to_string(event.keyCode));
            return true; // a listen-only tap cannot drop
        });
    ASSERT_TRUE(active && listener);
    // No tap is enabled yet, so key 5 passes at once without being queued.
    taps.send(keyDown(5)); // nothing is enabled yet
    active->setEnabled(true);
    listener->setEnabled(true);
    taps.send(keyDown(1));
    taps.send(keyDown(2));
    taps.send(click());
    EXPECT_EQ(tapThread.drain(), 2u);
    // Each executor ran two deliveries: the active tap got keys 1 and 2, and the listener got the
    // click and key 2.
    EXPECT_EQ(mainThread.drain(), 2u);
    EXPECT_EQ(seen, (std::vector<std::string>{"active 1", "active 2", "listener 0", "listener 2"}));
    EXPECT_EQ(codes(taps.dropped()), std::vector<std::int64_t>{1});
    // The click goes straight to the listener, while the key waits for the active tap's answer.
    EXPECT_EQ(codes(taps.passed()), (std::vector<std::int64_t>{5, 0, 2}));

    // A removed tap sees nothing more, not even what was already on its way to it.
    taps.send(keyDown(3));
    // Removing the active tap while key 3 waits on the tap thread throws that delivery away; the
    // key then goes on to the listener.
    active.reset();
    tapThread.drain();
    mainThread.drain();
    EXPECT_EQ(seen.back(), "listener 3");
    EXPECT_EQ(journal.entries(),
              (Journal{"tap.create 1 active mask=0x400", "tap.create 2 listenOnly mask=0x402", "tap.enable 1",
                       "tap.enable 2", "tap.remove 1"}));
}

TEST(FakeInputTapTest, ATapTheSystemRefusesIsNotCreated) {
    FakeJournal journal;
    FakeInputTap taps(journal);
    ManualExecutor thread;
    journal.fail("tap.create");
    // When the journal refuses tap.create, create returns null, and a later event finds no tap and
    // simply passes.
    EXPECT_EQ(taps.create({}, thread, [](const InputEvent&) { return false; }), nullptr);
    taps.send(keyDown(0));
    EXPECT_EQ(thread.pending(), 0u);
    EXPECT_EQ(taps.passed().size(), 1u);
}

} // namespace
} // namespace fw
