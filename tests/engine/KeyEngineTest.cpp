/*
 * Builds a KeyEngine directly from binding JSON against a fake desktop, a fake device registry, a
 * manual clock and a timer loop. Each key event's answer is checked, "drop" when handle returns
 * true and "pass" otherwise, together with the actions run, the keystrokes posted and the lines
 * logged. RecordingKeyActions records runs and messages in place of real actions, and posted()
 * reads the desktop's post journal. KeySequenceFilesTest adds a sequence file for the sequence
 * triggers. The cases cover modifier matching, keyboard and app scoping, key-up firing, repeats,
 * mirrored keys, the program's own events, labels, capture mode, tracing, sequence loading and
 * timing, and registry lookups.
 */
#include "engine/KeyEngine.h"

#include "base/ManualClock.h"
#include "base/ManualTimerLoop.h"
#include "engine/KeyEvents.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeDeviceRegistry.h"
#include "profiles/RecordTesting.h"
#include "support/KeyCodes.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace fw {
namespace {

using namespace testing;

// The media key code that the keyCode 65552 bindings match in these tests; its label is "⏯
// Play/Pause".
constexpr std::int64_t playPause = 16;
constexpr std::uint64_t shift = ModifierFlags::shift;
constexpr std::uint64_t command = ModifierFlags::command;
constexpr std::uint64_t control = ModifierFlags::control;
// Modifier flags outside command, shift, option and control; the modifier test shows they do not
// stop a match.
constexpr std::uint64_t capsLock = 0x10000;
constexpr std::uint64_t functionKey = 0x800000;
// The text the fake desktop's journal adds to every event the engine posts, compared as is.
constexpr const char* marker = "marker=0x46576b657973";

// A modifier key pressed or released: `flags` are the modifiers held after the change.
InputEvent modifierChange(std::int64_t code, std::uint64_t flags) {
    return keyEvent(InputEventType::flagsChanged, code, flags);
}

// Stamps kSyntheticKeyMarker so that the engine treats the event as its own posting; such events
// pass without matching any binding.
InputEvent postedByUs(InputEvent event) {
    event.sourceUserData = kSyntheticKeyMarker;
    return event;
}

// Every call is listed as "run <action> @ <trigger>" or "message <trigger> → <action>".
class RecordingKeyActions : public KeyActions {
public:
    void run(const ActionSpec& action, const std::optional<HUDConfig>&,
             const std::string& triggerDescription) override {
        // The HUD configuration is ignored; only the action's display name and the trigger
        // description are recorded.
        calls.push_back("run " + action.displayName() + " @ " + triggerDescription);
    }
    void showMessage(const std::optional<HUDConfig>&, const std::string& trigger,
                     const std::string& action) override {
        calls.push_back("message " + trigger + " → " + action);
    }
    // Returns and clears the calls, so each check sees only the calls made since the last take.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// Splices the trigger fields into a keyPress binding; the doubled braces are literal braces for
// fmt. The default action, lockScreen, is listed as "lock screen".
std::string keyPress(std::string_view trigger, std::string_view action = R"({"type":"lockScreen"})") {
    return fmt::format(R"({{"trigger":{{"type":"keyPress",{}}},"action":{}}})", trigger, action);
}

// The default action, missionControl, is listed as "overview" in these tests.
std::string keySequence(std::string_view file, std::string_view action = R"({"type":"missionControl"})") {
    return fmt::format(R"({{"trigger":{{"type":"keySequence","file":"{}"}},"action":{}}})", file, action);
}

class KeyEngineTest : public ::testing::Test {
protected:
    // Keyboard D is registry entry 7, keyboard E entry 8.
    KeyEngineTest() {
        registry.add(7, {.serialNumber = "KBD-D"});
        registry.add(8, {.serialNumber = "KBD-E"});
    }

    // Each call replaces the engine. The new one is constructed before the old one is released,
    // and only the old one has seen earlier key-downs.
    KeyEngine& build(const std::vector<std::string>& bindings, GestureSettings settings = {}) {
        std::vector<ProfileBinding> records;
        for (const auto& text : bindings) {
            records.push_back(testing::read<ProfileBinding>(text));
        }
        engine = std::make_unique<KeyEngine>(std::make_shared<const MergedBindings>(std::move(records)),
                                             folder.path(), settings, services());
        return *engine;
    }

    KeyEngine::Services services() {
        return {actions, keys, desktop.workspace(), registry, loop, clock, log, trace, out, err};
    }

    // True means the engine swallows the event.
    bool handle(const InputEvent& event) { return engine->handle(event); }

    // The answers to the events in order: "drop" or "pass".
    std::vector<std::string> play(std::initializer_list<InputEvent> events) {
        std::vector<std::string> answers;
        for (const auto& event : events) {
            answers.push_back(handle(event) ? "drop" : "pass");
        }
        return answers;
    }

    // Clears the whole journal after reading, so the next call sees only new posts.
    Journal posted() {
        auto entries = desktop.journal("post");
        desktop.clearJournal();
        return entries;
    }

    std::vector<std::string> logged() const { return logMessages(log); }

    ProcessId frontmost(const std::string& bundleId) {
        const ProcessId pid = desktop.addApplication({.bundleId = bundleId});
        desktop.workspace().setFrontmost(pid);
        return pid;
    }

    FakeDesktop desktop;
    KeyEventSource keys{desktop.eventPoster()};
    FakeJournal registryJournal;
    FakeDeviceRegistry registry{registryJournal};
    RecordingKeyActions actions;
    // The clock starts at 100 s, not 0, so no timing may assume a zero start.
    ManualClock clock{100};
    ManualTimerLoop loop{clock};
    std::ostringstream console;
    std::ostringstream out;
    std::ostringstream err;
    std::atomic<bool> debug{false};
    DebugTrace trace{console, debug};
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }};
    TemporaryFolder folder;
    std::unique_ptr<KeyEngine> engine; // last: it goes before the loop its repeats tick on
};

TEST_F(KeyEngineTest, ABindingSwallowsItsKeyDownAndMatchingKeyUpUnlessToldNotTo) {
    // The second binding has suppress false: its key passes, yet its action still runs.
    build({keyPress(R"("keyCode":40,"modifiers":["command"])"),
           keyPress(R"("keyCode":12,"suppress":false)", R"({"type":"missionControl"})")});
    // The key-up drops only because its key-down was taken.
    EXPECT_EQ(play({down(keyK, command), up(keyK, command)}), (std::vector<std::string>{"drop", "drop"}));
    EXPECT_EQ(actions.take(), Calls{"run lock screen @ Super+K"});

    EXPECT_EQ(play({down(keyQ), up(keyQ)}), (std::vector<std::string>{"pass", "pass"}));
    EXPECT_EQ(actions.take(), Calls{"run overview @ Q"});

    // A key-up whose key-down no binding took passes, and an unbound key passes untouched.
    EXPECT_EQ(play({up(keyK), down(keyA), up(keyA)}), (std::vector<std::string>{"pass", "pass", "pass"}));
    EXPECT_TRUE(actions.calls.empty());
    // A mouse event is not the key engine's to take.
    EXPECT_FALSE(handle(keyEvent(InputEventType::leftMouseDown, 0)));
}

TEST_F(KeyEngineTest, ModifiersMatchExactlyAndOnlyThePrimaryFourCount) {
    build({keyPress(R"("keyCode":40,"modifiers":["command"])")});
    // An extra shift is enough to miss, and so is a missing command.
    EXPECT_FALSE(handle(down(keyK, command | shift)));
    EXPECT_FALSE(handle(down(keyK)));
    EXPECT_TRUE(actions.calls.empty());
    // Caps lock and function flags are dropped before the comparison, so the event still matches.
    EXPECT_TRUE(handle(down(keyK, command | capsLock | functionKey)));
    EXPECT_EQ(actions.take(), Calls{"run lock screen @ Super+K"});
}

TEST_F(KeyEngineTest, ABindingScopedToTheSendingKeyboardWinsOverAnEarlierUnscopedOne) {
    build({keyPress(R"("keyCode":12)", R"({"type":"missionControl"})"),
           keyPress(R"("keyCode":12,"sourceDevice":{"serial":"KBD-D"})"),
           keyPress(R"("keyCode":11,"sourceDevice":{"serial":"KBD-D"})")});
    // The third argument is the sending keyboard's registry entry. Entry 7 is KBD-D, so the scoped
    // binding wins here; entry 8 and the unknown sender fall back to the unscoped binding.
    handle(down(keyQ, 0, 7));
    handle(down(keyQ, 0, 8));
    handle(down(keyQ)); // sender unknown
    EXPECT_EQ(actions.take(), (Calls{"run lock screen @ Q", "run overview @ Q", "run overview @ Q"}));

    // A binding scoped to a keyboard never matches an event whose keyboard cannot be identified.
    EXPECT_FALSE(handle(down(keyB, 0, 99)));
    // From keyboard E the KBD-D binding misses, and no other binding has this key.
    EXPECT_FALSE(handle(down(keyB, 0, 8)));
    EXPECT_TRUE(handle(down(keyB, 0, 7)));
}

TEST_F(KeyEngineTest, OnlyTheChosenBindingIsTestedAgainstTheFrontmostApplication) {
    // The app-scoped binding comes first and is chosen. When its app test fails, the later
    // unscoped binding is not tried, so F1 passes.
    build({keyPress(R"("keyCode":122,"app":"com.example.a")"),
           keyPress(R"("keyCode":122)", R"({"type":"missionControl"})")});
    // No frontmost application: a mismatch.
    EXPECT_EQ(play({down(keyF1), up(keyF1)}), (std::vector<std::string>{"pass", "pass"}));
    frontmost("com.example.b");
    EXPECT_EQ(play({down(keyF1), up(keyF1)}), (std::vector<std::string>{"pass", "pass"}));
    EXPECT_TRUE(actions.calls.empty());
    frontmost("com.example.a");
    EXPECT_EQ(play({down(keyF1), up(keyF1)}), (std::vector<std::string>{"drop", "drop"}));
    EXPECT_EQ(actions.take(), Calls{"run lock screen @ F1"});
}

TEST_F(KeyEngineTest, ABindingOnKeyUpFiresAtTheReleaseAndStillSwallowsTheKeyDown) {
    // The key-down is swallowed at once, and the action waits for the release.
    build({keyPress(R"("keyCode":40,"on":"up")")});
    EXPECT_TRUE(handle(down(keyK)));
    EXPECT_TRUE(actions.calls.empty());
    EXPECT_TRUE(handle(up(keyK)));
    EXPECT_EQ(actions.take(), Calls{"run lock screen @ K"});
}

TEST_F(KeyEngineTest, SystemAutoRepeatsFireOnlyForBindingsThatRepeatWithoutTheEnginesTimer) {
    // Without heldRepeatOnKeyboards the engine's timer stays off: each system auto-repeat of a
    // repeatWhenHeld key fires again. Down plus two repeats make three runs.
    build({keyPress(R"("keyCode":40,"repeatWhenHeld":true)"), keyPress(R"("keyCode":12)")});
    EXPECT_EQ(play({down(keyK), autorepeat(keyK), autorepeat(keyK), up(keyK)}),
              (std::vector<std::string>{"drop", "drop", "drop", "drop"}));
    EXPECT_EQ(actions.take(), Calls(3, "run lock screen @ K"));
    // Without repeatWhenHeld the auto-repeats fire nothing, but are swallowed like the first key-down.
    EXPECT_EQ(play({down(keyQ), autorepeat(keyQ), up(keyQ)}),
              (std::vector<std::string>{"drop", "drop", "drop"}));
    EXPECT_EQ(actions.take(), Calls{"run lock screen @ Q"});
    // No timer was scheduled for either key.
    EXPECT_EQ(loop.pending(), 0u);
}

TEST_F(KeyEngineTest, TheEnginesTimerRepeatsAHeldKeyFromTheDelayUntilTheKeyUp) {
    GestureSettings settings;
    settings.heldRepeatOnKeyboards = true;
    // With heldRepeatOnKeyboards and default settings, the engine repeats after 400 ms, every 100
    // ms.
    build({keyPress(R"("keyCode":40,"repeatWhenHeld":true)")}, settings);
    handle(down(keyK));
    EXPECT_EQ(logged(), std::vector<std::string>{
                            "Key repeat: K held — repeating lock screen every 100 ms after 400 ms"});
    EXPECT_EQ(actions.take(), Calls{"run lock screen @ K"});
    loop.advanceBy(0.3);
    handle(autorepeat(keyK)); // the system's repeats are ignored
    EXPECT_TRUE(actions.calls.empty());
    loop.advanceBy(0.65); // 0.95 s after the key-down
    // Fires at 0.4, 0.5, 0.6, 0.7, 0.8 and 0.9 s: six, besides the one at key-down taken earlier.
    EXPECT_EQ(actions.take(), Calls(6, "run lock screen @ K"));
    EXPECT_TRUE(handle(up(keyK)));
    // After the key-up, no more fires arrive.
    loop.advanceBy(5);
    EXPECT_TRUE(actions.calls.empty());
}

TEST_F(KeyEngineTest, MediaKeysRepeatOnTheEnginesTimerWithTheirOwnTiming) {
    GestureSettings settings;
    // The delay is logged as 250 ms, and the NaN interval gives way to the 100 ms default. Media
    // keys use the engine's timer even without heldRepeatOnKeyboards.
    settings.heldRepeatDelayMs = 250.9;
    settings.heldRepeatIntervalMs = std::numeric_limits<double>::quiet_NaN(); // the default instead
    build({keyPress(R"("keyCode":65552,"repeatWhenHeld":true)", R"({"type":"missionControl"})")}, settings);
    EXPECT_TRUE(handle(mediaKey(playPause, true)));
    EXPECT_EQ(logged(), std::vector<std::string>{"Key repeat: ⏯ Play/Pause held — repeating overview "
                                                 "every 100 ms after 250 ms"});
    handle(mediaKey(playPause, true, true)); // repeats of a media key come from the timer only
    loop.advanceBy(0.4);
    // The key-down fire plus repeats at about 0.25 and 0.35 s; the next would fall after 0.4 s.
    EXPECT_EQ(actions.take(), Calls(3, "run overview @ ⏯ Play/Pause"));
    EXPECT_TRUE(handle(mediaKey(playPause, false)));
    loop.advanceBy(1);
    EXPECT_TRUE(actions.calls.empty());
}

TEST_F(KeyEngineTest, StoppingOrReplacingTheEngineEndsTheRepeatOfAHeldKey) {
    GestureSettings settings;
    settings.heldRepeatOnKeyboards = true;
    build({keyPress(R"("keyCode":40,"repeatWhenHeld":true)")}, settings);
    handle(down(keyK));
    // Cancelling right after the key-down leaves only the key-down's own fire.
    engine->cancelRepeats();
    loop.advanceBy(2);
    EXPECT_EQ(actions.take(), Calls{"run lock screen @ K"});

    handle(down(keyK));
    // Replacing the engine while K is held ends the old engine's repeat too.
    build({keyPress(R"("keyCode":40,"repeatWhenHeld":true)")}, settings);
    loop.advanceBy(2);
    // The new engine has no pending key-up for the held key: its release fires nothing and passes.
    EXPECT_FALSE(handle(up(keyK)));
    // The take holds only the second key-down's fire.
    EXPECT_EQ(actions.take(), Calls{"run lock screen @ K"});
}

TEST_F(KeyEngineTest, AMirroredKeyIsHeldDownAsLongAsTheBoundKey) {
    build(
        {keyPress(R"("keyCode":96)", R"({"type":"pressKey","keyCode":36,"modifiers":["command","shift"]})")});
    // Each of the three events posts one key-36 event marked as the engine's own, and the
    // auto-repeat posts a second key-down.
    EXPECT_EQ(play({down(keyF5), autorepeat(keyF5), up(keyF5)}),
              (std::vector<std::string>{"drop", "drop", "drop"}));
    EXPECT_EQ(posted(), (Journal{fmt::format("post key 36 down flags=0x120000 {}", marker),
                                 fmt::format("post key 36 down flags=0x120000 {}", marker),
                                 fmt::format("post key 36 up flags=0x120000 {}", marker)}));
    // The message appears once, and the action itself never runs.
    EXPECT_EQ(actions.take(), Calls{"message F5 → press key Shift+Super+36"});
}

TEST_F(KeyEngineTest, AMirroredKeyRepeatsOnTheEnginesTimerWhenTheBindingSaysSo) {
    build({keyPress(R"("keyCode":65552,"repeatWhenHeld":true)", R"({"type":"pressKey","keyCode":65536})")});
    handle(mediaKey(playPause, true));
    handle(mediaKey(playPause, true, true));
    loop.advanceBy(0.55);
    // The release posts the single key-up entry, and no repeat follows it.
    handle(mediaKey(playPause, false));
    loop.advanceBy(1);
    // Volume up pressed at the key-down and at 0.4 and 0.5 s, released once.
    const auto volumeUp = fmt::format("post system 8 flags=0xa00 data1=0xa00 data2=-1 {}", marker);
    EXPECT_EQ(posted(), (Journal{volumeUp, volumeUp, volumeUp,
                                 fmt::format("post system 8 flags=0xb00 data1=0xb00 data2=-1 {}", marker)}));
}

TEST_F(KeyEngineTest, KeysTheProgramPostedPassWithoutMatchingAnyBinding) {
    build({keyPress(R"("keyCode":12,"modifiers":["control","command"])"),
           keyPress(R"("keyCode":96)", R"({"type":"pressKey","keyCode":96})")});
    // The lock-screen keystroke the action posts comes back through the tap.
    EXPECT_FALSE(handle(postedByUs(down(keyQ, control | command))));
    // A key mirrored onto itself: the posted copy passes instead of being mirrored again.
    EXPECT_TRUE(handle(down(keyF5)));
    EXPECT_FALSE(handle(postedByUs(down(keyF5))));
    EXPECT_TRUE(handle(up(keyF5)));
    EXPECT_FALSE(handle(postedByUs(up(keyF5))));
    // Only the two posts made for the real key's down and up appear.
    EXPECT_EQ(posted(), (Journal{fmt::format("post key 96 down flags=0x0 {}", marker),
                                 fmt::format("post key 96 up flags=0x0 {}", marker)}));
    EXPECT_EQ(actions.take(), Calls{"message F5 → press key 96"});
}

TEST_F(KeyEngineTest, LabelsNameTheModifiersAndTheKey) {
    struct Case {
        const char* trigger;
        InputEvent event;
        const char* label;
    };
    const Case cases[] = {
        {R"("keyCode":40,"modifiers":["command","shift"])", down(keyK, command | shift), "Shift+Super+K"},
        {R"("keyCode":40,"modifiers":["shift","command","option","control"])",
         down(keyK, command | shift | ModifierFlags::option | control), "Ctrl+Alt+Shift+Super+K"},
        {R"("keyCode":130)", down(130), "key 130"},
        {R"("keyCode":65552)", mediaKey(playPause, true), "⏯ Play/Pause"},
        {R"("keyCode":65635,"modifiers":["option"])",
         [] {
             // A media key held with option, matched by a binding that names option.
             auto event = mediaKey(99, true);
             event.flags = ModifierFlags::option;
             return event;
         }(),
         "Alt+media key 99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case builds a fresh engine with only its own binding.
        build({keyPress(c.trigger)});
        EXPECT_TRUE(handle(c.event));
        EXPECT_EQ(actions.take(), Calls{fmt::format("run lock screen @ {}", c.label)});
    }
}

TEST_F(KeyEngineTest, DisabledBindingsAndOtherTriggersAreLeftOut) {
    // A disabled binding and a tap trigger give the key engine nothing, so K passes.
    build({R"({"trigger":{"type":"keyPress","keyCode":40},"action":{"type":"lockScreen"},"enabled":false})",
           R"({"trigger":{"type":"tap","device":"trackpad","fingers":3},"action":{"type":"lockScreen"}})"});
    EXPECT_FALSE(handle(down(keyK)));
    EXPECT_TRUE(actions.calls.empty());
}

TEST_F(KeyEngineTest, WhileTheEditorCapturesEveryEventPassesAndNothingFires) {
    // With requireKeyUp false, this sequence would fire on A's key-down if capture mode were off.
    folder.put("ab.json", R"({"keystrokes":[{"keyCode":0,"downAt":0,"requireKeyUp":false}]})");
    build({keyPress(R"("keyCode":0)"), keySequence("ab.json")});
    // captureMode is static and shared by every engine, so it is reset before the checks below.
    KeyEngine::captureMode = true;
    EXPECT_EQ(play({down(keyA), up(keyA)}), (std::vector<std::string>{"pass", "pass"}));
    KeyEngine::captureMode = false;
    EXPECT_TRUE(actions.calls.empty());
    EXPECT_TRUE(logged().empty());
}

TEST_F(KeyEngineTest, DebugTracesTheFiringOfAPressBinding) {
    debug = true;
    build({keyPress(R"("keyCode":40,"repeatWhenHeld":true)")});
    handle(down(keyK));
    // The system auto-repeat fires the repeatWhenHeld binding again, so two trace lines appear.
    handle(autorepeat(keyK));
    EXPECT_EQ(console.str(), "[key] press binding → lock screen\n[key] press binding → lock screen\n");
}

class KeySequenceFilesTest : public KeyEngineTest {
protected:
    void SetUp() override {
        // The file uses an unquoted key and trailing commas; the timing test shows the loader
        // still reads it. B follows A by 0.2 s.
        folder.put("sequences/ab.json", R"({"name": "AB", keystrokes: [
            {"keyCode": 0, "downAt": 0}, {"keyCode": 11, "downAt": 0.2},],})");
    }
};

TEST_F(KeySequenceFilesTest, FilesLoadAtWiringAndTheUnreadableOnesAreReportedAndLeftOut) {
    const auto absolute =
        folder.put("elsewhere/one.json", R"({"name":"one","keystrokes":[{"keyCode":8,"downAt":0}]})");
    folder.put("bad.json", R"({"keystrokes":[{"keyCode":"C","downAt":0}]})");
    // A missing file, a readable one, a keyCode given as a string, an absolute path, a plain press
    // and an empty file name.
    build({keySequence("missing.json"), keySequence("sequences/ab.json"), keySequence("bad.json"),
           keySequence(absolute.string()), keyPress(R"("keyCode":40)"), keySequence("")});
    EXPECT_EQ(out.str(), "Loaded key sequence 'AB' (2 keystrokes) ← sequences/ab.json\n"
                         "Loaded key sequence 'one' (1 keystrokes) ← " +
                             absolute.string() + "\n");
    const std::string warnings = err.str();
    EXPECT_TRUE(warnings.starts_with("WARNING: cannot load key sequence 'missing.json': cannot read "))
        << warnings;
    EXPECT_NE(warnings.find("\nWARNING: cannot load key sequence 'bad.json': cannot read "),
              std::string::npos)
        << warnings;
    // Two newlines allow no warning beyond the two checked above.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 2);
    // The press binding still works alongside the files that failed.
    EXPECT_TRUE(handle(down(keyK)));
}

TEST_F(KeySequenceFilesTest, ASequenceFiresOnTimeAndIsMissedWhenTooSlow) {
    build({keySequence("sequences/ab.json")});
    // The sequence's own keys still pass.
    EXPECT_EQ(play({down(keyA), up(keyA)}), (std::vector<std::string>{"pass", "pass"}));
    clock.advance(0.2);
    EXPECT_EQ(play({down(keyB), up(keyB)}), (std::vector<std::string>{"pass", "pass"}));
    EXPECT_EQ(logged(), std::vector<std::string>{"Key sequence 'AB' → overview"});
    EXPECT_EQ(actions.take(), Calls{"run overview @ AB"});

    clock.advance(1);
    handle(down(keyA));
    handle(up(keyA));
    // A 0.35 s gap is too slow for a keystroke due 0.2 s after the first.
    clock.advance(0.35);
    handle(down(keyB));
    handle(up(keyB));
    EXPECT_TRUE(actions.calls.empty());
}

TEST_F(KeySequenceFilesTest, ASequenceFiresBeforeThePressBindingOfTheSameKeyWhichDecidesTheAnswer) {
    folder.put("b.json", R"({"name":"B","keystrokes":[{"keyCode":11,"downAt":0,"requireKeyUp":false}]})");
    build({keySequence("b.json"), keyPress(R"("keyCode":11)")});
    // The sequence fires first, and the press binding on the same key then fires and makes the
    // event drop.
    EXPECT_TRUE(handle(down(keyB)));
    EXPECT_EQ(actions.take(), (Calls{"run overview @ B", "run lock screen @ B"}));
}

// The registry lookup sits in the path of the tap's answer, and the first after each wiring is the slowest:
// it is made only where a binding or a sequence listens to one keyboard.
TEST_F(KeySequenceFilesTest, TheSendingKeyboardIsLookedUpOnlyWhereABindingListensToOneKeyboard) {
    struct Case {
        const char* label;
        std::vector<std::string> bindings;
        Journal lookups;
    };
    // A lookup appears only when some binding or sequence is scoped to a keyboard; the event comes
    // from entry 7.
    const Case cases[] = {
        {"any keyboard", {keyPress(R"("keyCode":11)"), keySequence("sequences/ab.json")}, {}},
        {"a press on one keyboard",
         {keyPress(R"("keyCode":11)"), keyPress(R"("keyCode":12,"sourceDevice":{"serial":"KBD-E"})")},
         {"registry.properties 7"}},
        {"a sequence on one keyboard",
         {keyPress(R"("keyCode":11)"),
          R"({"trigger":{"type":"keySequence","file":"sequences/ab.json","sourceDevice":{"serial":"KBD-E"}},
              "action":{"type":"missionControl"}})"},
         {"registry.properties 7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared per case, so the lookups counted are those of one build and one event.
        registryJournal.clear();
        build(c.bindings);
        EXPECT_TRUE(handle(down(keyB, 0, 7)));
        EXPECT_EQ(registryJournal.entries(), c.lookups);
    }
}

TEST_F(KeySequenceFilesTest, ModifierKeysReachTheSequencesOnlyAndAlwaysPass) {
    folder.put("shifts.json", R"({"name":"shift shift","keystrokes":[
        {"keyCode":56,"downAt":0},{"keyCode":56,"downAt":0.1}]})");
    // The press binding on the shift key never runs: modifier events reach only the sequences.
    build({keySequence("shifts.json"), keyPress(R"("keyCode":56)")});
    // A release carries the flags without the released modifier; a press without its own flag.
    EXPECT_EQ(play({modifierChange(keyShift, shift), modifierChange(keyShift, 0),
                    modifierChange(keyShift, shift), modifierChange(keyShift, 0)}),
              (std::vector<std::string>{"pass", "pass", "pass", "pass"}));
    EXPECT_EQ(actions.take(), Calls{"run overview @ shift shift"});
    // Caps lock is no modifier key here, and a modifier pressed between two keystrokes breaks a sequence.
    EXPECT_FALSE(handle(modifierChange(57, capsLock)));
    build({keySequence("sequences/ab.json")});
    // The command press and release between A and B break the sequence, so nothing fires.
    play({down(keyA), up(keyA), modifierChange(keyCommand, command), modifierChange(keyCommand, 0),
          down(keyB), up(keyB)});
    EXPECT_TRUE(actions.calls.empty());
}

} // namespace
} // namespace fw
