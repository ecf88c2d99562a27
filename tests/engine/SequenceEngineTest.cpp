/*
 * Tests SequenceEngine, which holds key sequence definitions with their bindings. Each key down or
 * up fed to it, with modifier flags, a time and an optional device key, returns the sequences that
 * event completes. A final test drives a single SequenceMatcher directly. The fixture binds every
 * sequence to lock screen and records each completion as name@time. The tests cover the gap
 * between keystrokes, required releases, minimum duration, quiet time before the first key, exact
 * modifiers and keyboard scoping.
 */
#include "engine/SequenceEngine.h"

#include "support/KeyCodes.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

// The same media key code the recorder saves as 65552.
constexpr std::int64_t playPause = 0x10010;
constexpr std::uint64_t shift = ModifierFlags::shift;
constexpr std::uint64_t command = ModifierFlags::command;

// With no key-up requirement given, a keystroke waits for its release, as the tests below show.
// Passing false makes it complete at its key down.
SequenceKeystroke stroke(std::int64_t keyCode, std::optional<std::vector<ModifierName>> modifiers = {},
                         std::optional<bool> requireKeyUp = {}) {
    return {keyCode, std::move(modifiers), 0, std::nullopt, requireKeyUp};
}

KeySequenceDefinition sequence(std::string name, std::vector<SequenceKeystroke> keystrokes) {
    KeySequenceDefinition def;
    def.name = std::move(name);
    def.keystrokes = std::move(keystrokes);
    return def;
}

struct Key {
    KeyPhase phase;
    std::int64_t code;
    double at;
    std::uint64_t flags = 0;
    std::optional<std::string_view> device;
};

Key down(std::int64_t code, double at, std::uint64_t flags = 0, std::optional<std::string_view> device = {}) {
    return {KeyPhase::down, code, at, flags, device};
}

Key up(std::int64_t code, double at, std::uint64_t flags = 0, std::optional<std::string_view> device = {}) {
    return {KeyPhase::up, code, at, flags, device};
}

ProfileBinding binding(ActionSpec action, std::optional<HUDConfig> hud = {}) {
    ProfileBinding made;
    made.action = std::move(action);
    made.hud = std::move(hud);
    return made;
}

using Fired = std::vector<std::string>;

class SequenceEngineTest : public ::testing::Test {
protected:
    void add(KeySequenceDefinition def, std::optional<std::string> deviceKey = {}) {
        engine.add(std::move(def), lockScreen, std::move(deviceKey));
    }

    // Feeds the keys in order; each completed sequence is listed as its name, "@" and the time of the key
    // event that completed it.
    Fired play(std::initializer_list<Key> keys) {
        Fired fired;
        for (const auto& key : keys) {
            for (const auto& done : engine.feed(key.phase, key.code, key.flags, key.at, key.device)) {
                fired.push_back(fmt::format("{}@{}", done.name, key.at));
            }
        }
        return fired;
    }

    // Every sequence added through the fixture carries this binding.
    const ProfileBinding lockScreen = binding(ActionSpec{LockScreenAction{}});
    SequenceEngine engine;
};

TEST_F(SequenceEngineTest, KeystrokesWithinTheGapMatchAndALateOneBreaksTheMatch) {
    add(sequence("AB", {stroke(keyA), stroke(keyB)}));
    // A goes down at 0 and B at 0.2, within the allowed gap, and the match completes at B's
    // release at 0.25.
    EXPECT_EQ(play({down(keyA, 0), up(keyA, 0.1), down(keyB, 0.2), up(keyB, 0.25)}), Fired{"AB@0.25"});
    // B comes 0.35 s after A: too late, and B cannot begin the sequence.
    EXPECT_EQ(play({down(keyA, 1), up(keyA, 1.1), down(keyB, 1.35), up(keyB, 1.4)}), Fired{});
    // A late A begins a new match.
    EXPECT_EQ(play({down(keyA, 2), up(keyA, 2.1), down(keyA, 2.5), up(keyA, 2.55), down(keyB, 2.7),
                    up(keyB, 2.75)}),
              Fired{"AB@2.75"});
}

// With a maximum pause of 0, even a second keystroke 0.02 s after the first is too late.
TEST_F(SequenceEngineTest, NoGapAllowedMeansSeveralKeystrokesNeverComplete) {
    auto def = sequence("AB", {stroke(keyA), stroke(keyB)});
    def.maxPauseBetweenKeystrokes = 0;
    add(def);
    EXPECT_EQ(play({down(keyA, 0), up(keyA, 0.01), down(keyB, 0.02), up(keyB, 0.03)}), Fired{});
}

TEST_F(SequenceEngineTest, FiresOnceTheLastRequiredReleaseComes) {
    add(sequence("AB", {stroke(keyA), stroke(keyB)}));
    // B is released first, but A is still held, so the completion waits for A's release at 0.3.
    EXPECT_EQ(play({down(keyA, 0), down(keyB, 0.1), up(keyB, 0.2), up(keyA, 0.3)}), Fired{"AB@0.3"});
    // Key-ups of keys the sequence does not wait for neither break nor advance it.
    EXPECT_EQ(
        play({down(keyA, 1), up(keyC, 1.05), up(keyA, 1.1), up(keyA, 1.15), down(keyB, 1.2), up(keyB, 1.3)}),
        Fired{"AB@1.3"});
}

TEST_F(SequenceEngineTest, AKeystrokeThatNeedsNoReleaseCompletesAtItsKeyDown) {
    add(sequence("AB", {stroke(keyA), stroke(keyB, {}, false)}));
    // B needs no release, so the sequence completes at B's key down at 0.2.
    EXPECT_EQ(play({down(keyA, 0), up(keyA, 0.1), down(keyB, 0.2)}), Fired{"AB@0.2"});
    // While A is still held the sequence waits for its release.
    EXPECT_EQ(play({up(keyB, 0.3), down(keyA, 1), down(keyB, 1.1), up(keyA, 1.2)}), Fired{"AB@1.2"});
}

TEST_F(SequenceEngineTest, OneKeystrokeSequenceFiresAtTheRelease) {
    add(sequence("play", {stroke(playPause)}));
    EXPECT_EQ(play({down(playPause, 0), up(playPause, 0.5)}), Fired{"play@0.5"});
}

// Each duration runs from A's down to B's release: 0.4 s is dropped, exactly 0.5 s is dropped too,
// and 0.6 s fires, so the duration must be over the minimum.
TEST_F(SequenceEngineTest, ASequenceFasterThanItsMinimumDurationIsDropped) {
    auto def = sequence("AB", {stroke(keyA), stroke(keyB)});
    def.minSequenceDuration = 0.5;
    add(def);
    EXPECT_EQ(play({down(keyA, 0), up(keyA, 0.1), down(keyB, 0.2), up(keyB, 0.4)}), Fired{});
    EXPECT_EQ(play({down(keyA, 1), up(keyA, 1.1), down(keyB, 1.2), up(keyB, 1.5)}), Fired{}); // exactly 0.5
    EXPECT_EQ(play({down(keyA, 2), up(keyA, 2.1), down(keyB, 2.2), up(keyB, 2.6)}), Fired{"AB@2.6"});
}

// The quiet time is measured from the last key down on any keyboard. A at 5.5 comes 0.5 s after
// shift at 5; A at 6.5 comes 1.0 s after the A at 5.5, which is enough.
TEST_F(SequenceEngineTest, FirstKeystrokeNeedsQuietTimeAfterAnyKeyDown) {
    auto def = sequence("A", {stroke(keyA)});
    def.minPauseBeforeFirstKeystroke = 1.0;
    add(def, "kbd-1");
    // The first key-down the engine sees may always start it.
    EXPECT_EQ(play({down(keyA, 0, 0, "kbd-1"), up(keyA, 0.1, 0, "kbd-1")}), Fired{"A@0.1"});
    // A modifier key on another keyboard, which the sequence does not even watch, still counts as activity.
    EXPECT_EQ(play({down(keyShift, 5, 0, "kbd-2"), up(keyShift, 5.1, 0, "kbd-2"), down(keyA, 5.5, 0, "kbd-1"),
                    up(keyA, 5.6, 0, "kbd-1")}),
              Fired{});
    EXPECT_EQ(play({down(keyA, 6.5, 0, "kbd-1"), up(keyA, 6.6, 0, "kbd-1")}), Fired{"A@6.6"});
}

// The second A does not break the match but starts it again, and B then completes it.
TEST_F(SequenceEngineTest, ARepeatedFirstKeyRestartsTheMatch) {
    add(sequence("AB", {stroke(keyA), stroke(keyB)}));
    EXPECT_EQ(play({down(keyA, 0), up(keyA, 0.05), down(keyA, 0.1), up(keyA, 0.15), down(keyB, 0.2),
                    up(keyB, 0.25)}),
              Fired{"AB@0.25"});
}

// Modifier flags must equal the keystroke's modifiers, with none extra and none missing.
TEST_F(SequenceEngineTest, ModifiersMustMatchExactly) {
    add(sequence("shift alone", {stroke(keyShift)}));
    add(sequence("shift A", {stroke(keyA, std::vector{ModifierName::shift})}));
    add(sequence("cmd A", {stroke(keyA, std::vector{ModifierName::command})}));
    // Shift goes down as its own key code without its own flag.
    EXPECT_EQ(play({down(keyShift, 0), up(keyShift, 0.1)}), Fired{"shift alone@0.1"});
    // A key pressed while shift is held comes with shift, and it ends the match of shift alone.
    EXPECT_EQ(play({down(keyShift, 1), down(keyA, 1.1, shift), up(keyA, 1.2, shift), up(keyShift, 1.3)}),
              Fired{"shift A@1.2"});
    // Command plus shift is more than either binding asks for, so neither A sequence fires.
    EXPECT_EQ(play({down(keyA, 2, command | shift), up(keyA, 2.1, command | shift)}), Fired{});
}

// Shift's own key down between A and B is a keystroke the sequence does not expect, so the match
// breaks.
TEST_F(SequenceEngineTest, AModifierKeyBetweenKeystrokesBreaksASequenceWithoutIt) {
    add(sequence("AB", {stroke(keyA), stroke(keyB)}));
    EXPECT_EQ(play({down(keyA, 0), up(keyA, 0.05), down(keyShift, 0.1), down(keyB, 0.15, shift),
                    up(keyB, 0.2, shift), up(keyShift, 0.25)}),
              Fired{});
}

// A sequence added with a device key matches only events from that keyboard, and events with no
// device never match it. An unscoped sequence matches every keyboard.
TEST_F(SequenceEngineTest, AKeyboardScopedEntryWatchesOnlyThatKeyboard) {
    add(sequence("on D", {stroke(keyA)}), "kbd-D");
    add(sequence("anywhere", {stroke(keyA)}));
    EXPECT_EQ(play({down(keyA, 0, 0, "kbd-D"), up(keyA, 0.1, 0, "kbd-D")}),
              (Fired{"on D@0.1", "anywhere@0.1"}));
    EXPECT_EQ(play({down(keyA, 1, 0, "kbd-E"), up(keyA, 1.1, 0, "kbd-E")}), Fired{"anywhere@1.1"});
    EXPECT_EQ(play({down(keyA, 2), up(keyA, 2.1)}), Fired{"anywhere@2.1"});
}

TEST_F(SequenceEngineTest, CompletedSequenceCarriesItsBinding) {
    HUDConfig hud;
    hud.title = "Copied";
    const ActionSpec action{PressKeyAction{36, {ModifierName::command}}};
    const ProfileBinding copy = binding(action, hud);
    // The keystroke needs no release, so the key down alone completes it and returns the binding's
    // action and HUD.
    engine.add(sequence("copy", {stroke(keyC, {}, false)}), copy, std::nullopt);
    EXPECT_EQ(engine.feed(KeyPhase::down, keyC, 0, 0, std::nullopt),
              (std::vector<SequenceEngine::Completed>{{"copy", action, hud}}));
}

// A definition with no keystrokes is accepted but never completes.
TEST_F(SequenceEngineTest, ASequenceWithoutKeystrokesNeverFires) {
    add(sequence("empty", {}));
    EXPECT_EQ(play({down(keyA, 0), up(keyA, 0.1)}), Fired{});
}

// Once A is done the matcher stands at index 1. B completes the sequence after only 0.2 s, short
// of the 0.5 s minimum, so the completion is dropped, the index falls back to 0 and nothing is
// left to complete later.
TEST(SequenceMatcherTest, ADroppedCompletionLeavesTheMatcherAtRest) {
    auto def = sequence("AB", {stroke(keyA), stroke(keyB, {}, false)});
    def.minSequenceDuration = 0.5;
    SequenceMatcher matcher(def);
    EXPECT_FALSE(matcher.feedDown(keyA, 0, 0, std::nullopt));
    EXPECT_FALSE(matcher.feedUp(keyA, 0.1));
    EXPECT_EQ(matcher.index(), 1u);
    EXPECT_FALSE(matcher.feedDown(keyB, 0, 0.2, 0.2));
    EXPECT_EQ(matcher.index(), 0u);
    EXPECT_FALSE(matcher.completeIfDone(0.3));

    EXPECT_FALSE(SequenceMatcher(sequence("empty", {})).completeIfDone(0));
}

} // namespace
} // namespace fw
