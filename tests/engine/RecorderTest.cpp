/*
 * Tests the key sequence recorder against a fake input tap and permissions, with a manual clock
 * and timer loop. The recorder prints each key down and up with its time since the first key down,
 * then after two seconds of silence saves the keystrokes as a JSON definition and reports an exit
 * status through a callback. The callback records the status instead of ending the process.
 * Session::at sends one event at a chosen time. The tests check the printed transcript, the saved
 * definition, the journal of tap calls and the status of each failure.
 */
#include "engine/Recorder.h"

#include "base/ManualClock.h"
#include "base/ManualTimerLoop.h"
#include "engine/KeyEvents.h"
#include "platform/fake/FakeInputTap.h"
#include "platform/fake/FakePermissions.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sstream>

namespace fw {
namespace {

using namespace testing;

// The last field is the key-up requirement, set to true in every keystroke expected from a
// recording.
SequenceKeystroke keystroke(std::int64_t code, std::optional<std::vector<ModifierName>> modifiers,
                            double downAt, std::optional<double> upAt) {
    return {code, std::move(modifiers), downAt, upAt, true};
}

// A recorder with the fake session it listens to; the process's exits are kept.
struct Session {
    // The event comes at that time, and the main loop handles it.
    void at(double time, const InputEvent& event) {
        // Advancing first lets any time-out due before the event fire before the event arrives.
        loop.advanceTo(time);
        taps.send(event);
        loop.runPending();
    }

    FakeJournal journal;
    FakeInputTap taps{journal};
    FakePermissions permissions{journal};
    // The clock starts at 10, so the tests use absolute times while the transcript counts from the
    // first recorded key down.
    ManualClock clock{10};
    ManualTimerLoop loop{clock};
    std::ostringstream out;
    std::ostringstream err;
    std::vector<int> exits;
    // Each exit status the recorder reports is appended to exits, so a test can check both that it
    // ended and how.
    Recorder recorder{
        {clock, loop, taps, permissions, out, err, [this](int status) { exits.push_back(status); }}};
};

class RecorderTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    Session session;
    Recorder& recorder = session.recorder;
    ManualTimerLoop& loop = session.loop;
    std::vector<int>& exits = session.exits;

    void at(double time, const InputEvent& event) { session.at(time, event); }
};

TEST_F(RecorderTest, RecordsFromTheFirstKeyDownUntilTwoSecondsOfSilence) {
    const auto output = folder / "copy.json";
    recorder.run(output);
    loop.advanceTo(13); // no time-out before the first key
    at(13, up(1));      // released before the recording started
    // Modifier keys alone are not listened to.
    at(13, keyEvent(InputEventType::flagsChanged, 56, ModifierFlags::shift));
    // The transcript shows only +shift here, and the 0x10000 bit in the flags is not recorded as a
    // modifier.
    at(13, down(0, ModifierFlags::shift | 0x10000));
    at(13.1234, up(0));
    // The media key is recorded as key 65552, which is 0x10010, the key code 16 plus 0x10000. The
    // repeated press at 13.3 adds no line.
    at(13.25, mediaKey(16, true));
    at(13.3, mediaKey(16, true, true));
    at(13.4, mediaKey(16, false));
    // The autorepeat at 13.6 adds nothing. The fresh down at 13.7 starts a second keystroke of key
    // 11, and the first keeps no release time.
    at(13.5, down(11, ModifierFlags::command | ModifierFlags::option));
    at(13.6, autorepeat(11));
    at(13.7, down(11)); // pressed again without a release on record
    at(13.8, up(11));
    // Key 1 goes down at 1.0 s and is never released, so it is saved without an up time.
    at(14, down(1));
    // Held with the system repeating it: repeats are no activity, so the check at 16.25 s, the first more
    // than two seconds after the last key event, ends the recording.
    for (double t = 14.5; t <= 16; t += 0.5) {
        at(t, autorepeat(1));
    }
    EXPECT_TRUE(exits.empty());
    loop.advanceTo(16.25);
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(session.err.str(), "");
    // The release at 13.1234 becomes 0.123 both in the transcript and in the saved file.
    EXPECT_EQ(session.out.str(),
              "Recording key sequence… type it now. Stops after 2s of inactivity.\n"
              "  ↓ key 0 +shift @ 0.0s\n"
              "  ↑ key 0 @ 0.123s\n"
              "  ↓ key 65552 @ 0.25s\n"
              "  ↑ key 65552 @ 0.4s\n"
              "  ↓ key 11 +command+option @ 0.5s\n"
              "  ↓ key 11 @ 0.7s\n"
              "  ↑ key 11 @ 0.8s\n"
              "  ↓ key 1 @ 1.0s\n"
              "\nSaved 5 keystrokes → " +
                  output.string() +
                  "\nDefaults written: maxPauseBetweenKeystrokes 0.3, minPauseBeforeFirstKeystroke 0, "
                  "minSequenceDuration 0.\nBind it in profile.json:\n"
                  R"(  {"trigger": {"type": "keySequence", "file": "copy.json"}, )"
                  R"("action": {"type": "missionControl"}})"
                  "\n");
    // The saved definition takes its name "copy" from the output file's stem.
    const auto saved = KeySequenceDefinition::load(output);
    ASSERT_TRUE(saved) << saved.error();
    KeySequenceDefinition expected;
    expected.name = "copy";
    expected.keystrokes = {
        keystroke(0, std::vector{ModifierName::shift}, 0, 0.123), keystroke(0x10010, std::nullopt, 0.25, 0.4),
        keystroke(11, std::vector{ModifierName::command, ModifierName::option}, 0.5, std::nullopt),
        keystroke(11, std::nullopt, 0.7, 0.8), keystroke(1, std::nullopt, 1.0, std::nullopt)};
    EXPECT_EQ(*saved, expected);
    // One listen-only tap is created after the permission prompt and removed when the recording
    // ends.
    EXPECT_EQ(session.journal.entries(), (Journal{"permissions.prompt", "tap.create 1 listenOnly mask=0x4c00",
                                                  "tap.enable 1", "tap.remove 1"}));
    // Ending the recording leaves no pending timer on the loop.
    EXPECT_EQ(loop.pending(), 0u);
    // Nothing more is heard after the end.
    at(20, down(2));
    EXPECT_EQ(exits, std::vector<int>{0});
}

// Each case sets up one failure, either before run or through act, and expects status 1, its
// message on err and no file written.
TEST_F(RecorderTest, EachFailureEndsWithItsMessageAndStatusOne) {
    struct Case {
        const char* what;
        std::function<void(Session&)> arrange;
        std::filesystem::path output;
        std::function<void(Session&)> act;
        std::string message;
    };
    const auto finishAtOnce = [](Session& s) { s.recorder.finish(); };
    const auto typeOneKey = [](Session& s) {
        s.at(11, down(0));
        s.loop.advanceTo(20);
    };
    const auto nothing = [](Session&) {};
    const Case cases[] = {
        {"not trusted", [](Session& s) { s.permissions.setTrusted(false); }, folder / "a.json", finishAtOnce,
         "Accessibility permission required to record key events.\n"},
        {"no tap", [](Session& s) { s.journal.fail("tap.create"); }, folder / "a.json", finishAtOnce,
         "Failed to create event tap (Accessibility?).\n"},
        {"no keystroke", nothing, folder / "a.json", finishAtOnce, "No keystrokes captured.\n"},
        {"no such folder", nothing, folder / "missing" / "a.json", typeOneKey,
         "ERROR saving sequence: cannot write " + (folder / "missing" / "a.json").string() + ": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        c.arrange(s);
        s.recorder.run(c.output);
        // Failures found by run itself (no permission, no tap) have already exited, so act is
        // skipped for them.
        if (s.exits.empty()) {
            c.act(s);
        }
        EXPECT_EQ(s.exits, std::vector<int>{1});
        // Only the start of the message is compared, because the save error goes on past the path.
        EXPECT_TRUE(s.err.str().starts_with(c.message)) << s.err.str();
        EXPECT_FALSE(std::filesystem::exists(c.output));
    }
}

} // namespace
} // namespace fw
