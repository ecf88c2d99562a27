/*
 * Drives SequenceRecorder with fake taps, a fake device registry, a manual clock and a manual main
 * queue. Each event is sent through the tap and then drained on the main queue, in that order. The
 * tests check which presses become keystrokes, how times are made relative to the first press and
 * rounded, which device is captured, the change notifications, and what is paused only while
 * recording: the key engine, the tap and the program's windows.
 */
#include "editor/model/SequenceRecorder.h"

#include "base/ManualClock.h"
#include "base/ManualExecutor.h"
#include "engine/KeyEngine.h"
#include "engine/KeyEvents.h"
#include "platform/fake/FakeDeviceRegistry.h"
#include "platform/fake/FakeInputTap.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace testing;

constexpr std::uint64_t command = ModifierFlags::command;
constexpr std::uint64_t shift = ModifierFlags::shift;
constexpr std::int64_t playPause = 16;

// A modifier key's press or release, given with the full set of modifier flags held after it.
InputEvent flagsChanged(std::int64_t code, std::uint64_t flags) {
    return keyEvent(InputEventType::flagsChanged, code, flags);
}

// Builds the expected keystroke, with requireKeyUp always set to true.
SequenceKeystroke keystroke(std::int64_t code, std::optional<std::vector<ModifierName>> modifiers,
                            double downAt, std::optional<double> upAt) {
    return {code, std::move(modifiers), downAt, upAt, true};
}

class SequenceRecorderTest : public ::testing::Test {
protected:
    FakeJournal journal;
    FakeInputTap taps{journal};
    FakeDeviceRegistry registry{journal};
    ManualClock clock;
    ManualExecutor mainQueue;
    std::weak_ptr<void> swallowToken;
    int swallowed = 0;
    // The recorder is held in an optional so that one test can destroy it while recording. The
    // swallow callback counts its calls and hands back a token; the token expires once the
    // recorder lets go of it, which shows whether the windows are still paused.
    std::optional<SequenceRecorder> recorder{
        std::in_place, SequenceRecorder::Services{taps, mainQueue, clock, registry, [this] {
                                                      ++swallowed;
                                                      auto token = std::make_shared<int>();
                                                      swallowToken = token;
                                                      return token;
                                                  }}};
    std::vector<std::uint32_t> changes;
    // Every notification's bit mask of changed properties is collected in order.
    ChangeNotifier::Subscription subscription =
        recorder->subscribe([this](std::uint32_t changed) { changes.push_back(changed); });

    // The event happens at that time and the main queue handles it.
    void at(double time, const InputEvent& event) {
        clock.set(time);
        taps.send(event);
        mainQueue.drain();
    }
};

TEST_F(SequenceRecorderTest, ModifierKeysListTheOthersHeldButNeverThemselves) {
    recorder->start();
    // Times are stored relative to the first recorded press, so 10 becomes 0 and the press of C at
    // 10.5 becomes 0.5.
    at(10, flagsChanged(55, command));              // Command down
    at(10.2, flagsChanged(57, command | 0x10000));  // caps lock: never a keystroke
    at(10.3, flagsChanged(63, command | 0x800000)); // the function key: never one either
    at(10.5, down(8, command));                     // C
    at(10.6, up(8, command));
    at(10.7, flagsChanged(56, command | shift)); // Shift while Command is held
    at(10.75, flagsChanged(56, command));
    at(10.8, flagsChanged(55, 0)); // Command up
    recorder->stop();

    // The Command keystroke lists no modifiers, since it is the one held, while C and Shift list
    // Command.
    EXPECT_EQ(recorder->keystrokes(),
              (std::vector{keystroke(55, std::nullopt, 0, 0.8),
                           keystroke(8, std::vector{ModifierName::command}, 0.5, 0.6),
                           keystroke(56, std::vector{ModifierName::command}, 0.7, 0.75)}));
}

TEST_F(SequenceRecorderTest, IgnoresRepeatsAndEarlyReleasesAndRecordsMediaKeys) {
    recorder->start();
    // Times count from the press at 6, so the media key lands at 1 and its release at 1.3.
    at(5, up(1)); // held before the recording: its release starts nothing
    at(6, down(0));
    at(6.2, autorepeat(0));
    at(6.3, up(2)); // another key held from before
    at(6.4, up(0));
    auto media = mediaKey(playPause, true);
    media.flags = shift;
    at(7, media);
    // A repeated media key press, like an autorepeat, adds no keystroke.
    at(7.1, mediaKey(playPause, true, true));
    at(7.3, mediaKey(playPause, false));
    at(8, down(2));
    at(8.1, up(2));

    EXPECT_EQ(recorder->keystrokes(),
              (std::vector{keystroke(0, std::nullopt, 0, 0.4),
                           keystroke(kMediaKeyCodeBase + playPause, std::vector{ModifierName::shift}, 1, 1.3),
                           keystroke(2, std::nullopt, 2, 2.1)}));
}

TEST_F(SequenceRecorderTest, APressOfAnOpenKeyStartsANewKeystrokeThatTakesTheRelease) {
    recorder->start();
    at(1, down(3));
    // The second press of key 3 leaves the first keystroke with no release, and the release at 1.2
    // goes to the new one.
    at(1.1, down(3)); // its release was lost
    at(1.2, up(3));
    at(1.3, down(4)); // never released before the recording ends
    recorder->stop();

    EXPECT_EQ(recorder->keystrokes(),
              (std::vector{keystroke(3, std::nullopt, 0, std::nullopt), keystroke(3, std::nullopt, 0.1, 0.2),
                           keystroke(4, std::nullopt, 0.3, std::nullopt)}));
}

TEST_F(SequenceRecorderTest, RoundsTimesToTheMillisecondHalvesAwayFromZero) {
    // Times are rounded to the millisecond, with halves going away from zero: 0.0005 becomes 0.001
    // and 0.0015 becomes 0.002.
    const std::vector<std::pair<double, double>> cases{
        {1.23456, 1.235}, {0.0004, 0}, {0.0005, 0.001}, {0.0015, 0.002}};
    for (const auto& [after, stored] : cases) {
        // Each start begins a new recording, so the press at 0 is time zero again, and the second
        // keystroke's downAt is the rounded value.
        recorder->start();
        at(0, down(1));
        at(after, down(2));
        recorder->stop();
        EXPECT_EQ(recorder->keystrokes().at(1).downAt, stored) << after;
    }
}

TEST_F(SequenceRecorderTest, RemembersTheDeviceOfTheFirstPressOnly) {
    registry.add(7, {.vendorID = 0x5ac, .productID = 0x29c, .product = "Magic Keyboard"});
    recorder->start();
    at(1, up(1, 0, 7)); // a release names no device
    // The first press carries device 0, which names no known keyboard. Because only the first
    // press counts, the known keyboard on the later press is never captured.
    at(2, down(1, 0, 0));
    at(3, down(2, 0, 7)); // a known keyboard later does not count
    EXPECT_EQ(recorder->capturedDevice(), std::nullopt);
    recorder->stop();

    recorder->start();
    changes.clear();
    at(4, down(1, 0, 7));
    at(5, down(2, 0, 8));
    EXPECT_EQ(recorder->capturedDevice(), (InputDeviceRef{0x5ac, 0x29c, std::nullopt, "Magic Keyboard"}));
    // The registry was queried for properties just once, for the first press.
    EXPECT_EQ(journal.entries("registry.properties").size(), 1u);
    // The first press notifies a change to both the keystrokes and the device, and the second
    // press only to the keystrokes.
    EXPECT_EQ(changes, (std::vector<std::uint32_t>{SequenceRecorder::KeystrokesChanged |
                                                       SequenceRecorder::CapturedDeviceChanged,
                                                   SequenceRecorder::KeystrokesChanged}));

    recorder->stop();
    recorder->start(); // a new recording forgets it
    EXPECT_EQ(recorder->capturedDevice(), std::nullopt);
}

TEST_F(SequenceRecorderTest, PausesTheKeyEngineAndTheProgramsWindowsOnlyWhileRecording) {
    recorder->start();
    EXPECT_TRUE(recorder->recording());
    EXPECT_TRUE(KeyEngine::captureMode.load());
    EXPECT_FALSE(swallowToken.expired());
    // Starting creates a listen-only tap, turns on key capture, sets the engine's capture mode and
    // pauses the windows. Stopping undoes each of these.
    EXPECT_EQ(journal.entries("tap.create"), (Journal{"tap.create 1 listenOnly mask=0x5c00"}));
    EXPECT_EQ(journal.entries("tap.capturingKeys"), (Journal{"tap.capturingKeys on"}));

    recorder->stop();
    EXPECT_FALSE(recorder->recording());
    EXPECT_FALSE(KeyEngine::captureMode.load());
    EXPECT_TRUE(swallowToken.expired());
    EXPECT_EQ(journal.entries("tap.remove"), (Journal{"tap.remove 1"}));
    EXPECT_EQ(journal.entries("tap.capturingKeys"),
              (Journal{"tap.capturingKeys on", "tap.capturingKeys off"}));
}

TEST_F(SequenceRecorderTest, GoingAwayWhileRecordingReleasesEverythingAndDropsQueuedEvents) {
    recorder->start();
    at(1, down(1));
    clock.set(2);
    taps.send(down(2)); // still queued when the recorder goes
    // The subscription is dropped before the recorder it belongs to.
    subscription.reset();
    recorder.reset();
    // The event still queued is drained after the recorder is gone and must not reach it.
    mainQueue.drain();

    EXPECT_FALSE(KeyEngine::captureMode.load());
    EXPECT_TRUE(swallowToken.expired());
    EXPECT_EQ(journal.entries("tap.remove"), (Journal{"tap.remove 1"}));
}

TEST_F(SequenceRecorderTest, EventsQueuedBeforeStopAreNoPartOfTheRecording) {
    recorder->start();
    at(1, down(1));
    // This release is queued but not drained before stop, so key 1 stays without a release time.
    taps.send(up(1));
    recorder->stop();
    mainQueue.drain();
    EXPECT_EQ(recorder->keystrokes(), (std::vector{keystroke(1, std::nullopt, 0, std::nullopt)}));
}

TEST_F(SequenceRecorderTest, ARefusedTapFailsWithoutPausingAnythingUntilTheNextStart) {
    recorder->start();
    at(1, down(1));
    recorder->stop();
    // The next tap creation is made to fail.
    journal.fail("tap.create", AXError::failure, 1);
    changes.clear();

    recorder->start();
    // A failed start does not record, does not set capture mode and does not call the swallow
    // callback; the count of 1 is from the first start. It also empties the keystrokes and sends
    // one notification carrying both flags.
    EXPECT_TRUE(recorder->failed());
    EXPECT_FALSE(recorder->recording());
    EXPECT_FALSE(KeyEngine::captureMode.load());
    EXPECT_EQ(swallowed, 1);
    EXPECT_TRUE(recorder->keystrokes().empty());
    EXPECT_EQ(changes, (std::vector<std::uint32_t>{SequenceRecorder::KeystrokesChanged |
                                                   SequenceRecorder::FailedChanged}));

    // The next start that succeeds clears the failed state.
    recorder->start();
    EXPECT_FALSE(recorder->failed());
    EXPECT_TRUE(recorder->recording());
}

TEST_F(SequenceRecorderTest, StartingWhileRecordingAndStoppingWhileIdleChangeNothing) {
    recorder->stop();
    recorder->start();
    at(1, down(1));
    changes.clear();

    // Starting while already recording keeps the keystrokes and creates no second tap.
    recorder->start();
    EXPECT_EQ(recorder->keystrokes().size(), 1u);
    recorder->stop();
    recorder->stop();
    // Only the first stop notifies. The second stop, like the stop at the beginning while idle,
    // changes nothing.
    EXPECT_EQ(changes, (std::vector<std::uint32_t>{SequenceRecorder::RecordingChanged}));
    EXPECT_EQ(journal.entries("tap.create").size(), 1u);
    EXPECT_EQ(swallowed, 1);
}

} // namespace
} // namespace fw
