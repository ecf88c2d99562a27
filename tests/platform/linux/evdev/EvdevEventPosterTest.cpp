#include "platform/linux/evdev/EvdevEventPoster.h"

#include "platform/linux/uinput/UinputOutput.h"
#include "support/FakeInputSink.h"
#include "support/KeyCodes.h"
#include "support/LogMessages.h"
#include "support/PostedKeys.h"
#include "support/PosterKeys.h"

#include <gtest/gtest.h>
#include <map>

namespace fw {
namespace {

using Lines = std::vector<std::string>;

constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t command = 0x100000;
constexpr InputRelay::DeviceID keyboard = 0x0d43;
constexpr std::int64_t keyT = 17;

// The keys of a small desktop keymap, by the symbols they type.
const testing::PosterKeys keymap{{{'a', KEY_A}, {'t', KEY_T}, {0xff09, KEY_TAB}, {0x1008ff13, KEY_VOLUMEUP}}};

class EvdevEventPosterTest : public ::testing::Test {
protected:
    bool key(std::int64_t code, bool down, std::uint64_t flags = 0) {
        return postKey(poster, code, down, flags);
    }
    bool typed(std::int64_t code, std::uint64_t flags = 0) { return postTyped(poster, code, flags); }
    void devicePresses(unsigned short code, int value) {
        relay.relay(keyboard, inputEvent(EV_KEY, code, value), false);
        relay.relay(keyboard, inputEvent(EV_SYN, SYN_REPORT, 0), false);
    }
    // The keyboard's events without the reports between them.
    Lines keyLines() const {
        Lines lines;
        for (const auto& line : keys.lines()) {
            if (line != "SYN_REPORT") {
                lines.push_back(line);
            }
        }
        return lines;
    }

    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    testing::FakeInputSink keys;
    testing::FakeInputSink mouse;
    testing::FakeInputSink pointer;
    InputRelay relay{keys, mouse};
    std::optional<Rect> layout = Rect{0, 0, 1366, 768};
    std::set<std::uint16_t> heldElsewhere;
    UinputOutput output{relay, pointer, [this] { return layout; }};
    EvdevEventPoster poster{{.log = log,
                             .output = output,
                             .keyOfKeysym = keymap.ofKeysym(),
                             .keyOfKeyCode = keymap.ofKeyCode(),
                             .heldElsewhere = [this] { return heldElsewhere; }}};
};

// The modifiers go down before the key and up after it, as a hand lets go of a chord; those its release no
// longer carries go up before it, and any other event lets go of them first. Around a release alone nothing
// is pressed: Super would read as a tap of its own and open the overview.
TEST_F(EvdevEventPosterTest, AKeysModifiersAreHeldFromBeforeItsPressUntilAfterItsRelease) {
    struct Case {
        const char* label;
        std::vector<std::pair<bool, std::uint64_t>> a; // A down or up, with its flags; T typed between
        bool typedBetween;
        Lines lines;
    };
    const Case cases[] = {
        {"the release carries the chord",
         {{true, command | shift}, {false, command | shift}},
         false,
         {"KEY_LEFTMETA 1", "KEY_LEFTSHIFT 1", "KEY_A 1", "KEY_A 0", "KEY_LEFTSHIFT 0", "KEY_LEFTMETA 0"}},
        {"the release carries Command alone",
         {{true, command | shift}, {false, command}},
         false,
         {"KEY_LEFTMETA 1", "KEY_LEFTSHIFT 1", "KEY_A 1", "KEY_LEFTSHIFT 0", "KEY_A 0", "KEY_LEFTMETA 0"}},
        {"another key comes between",
         {{true, command | shift}, {false, command | shift}},
         true,
         {"KEY_LEFTMETA 1", "KEY_LEFTSHIFT 1", "KEY_A 1", "KEY_LEFTSHIFT 0", "KEY_LEFTMETA 0", "KEY_T 1",
          "KEY_T 0", "KEY_A 0"}},
        {"a release alone", {{false, command | shift}}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        keys.clear();
        EvdevEventPoster fresh{{.log = log,
                                .output = output,
                                .keyOfKeysym = keymap.ofKeysym(),
                                .keyOfKeyCode = keymap.ofKeyCode(),
                                .heldElsewhere = {}}};
        for (const auto& [down, flags] : c.a) {
            if (!down && c.typedBetween) {
                ASSERT_TRUE(postTyped(fresh, keyT));
            }
            ASSERT_TRUE(postKey(fresh, keyA, down, flags));
        }
        EXPECT_EQ(keyLines(), c.lines);
        EXPECT_EQ(keys.lines().size(), 2 * c.lines.size()) << "each key in a report of its own";
    }
}

// A click or a media key comes after the chord as well.
TEST_F(EvdevEventPosterTest, AClickOrAMediaKeyLetsGoOfTheChordFirst) {
    ASSERT_TRUE(key(keyA, true, shift));
    ASSERT_TRUE(poster.post({SystemDefinedEvent{.subtype = 8, .data1 = 0x0A00}}));
    ASSERT_TRUE(poster.post({SystemDefinedEvent{.subtype = 8, .data1 = 0x0B00}}));
    ASSERT_TRUE(key(keyA, false, shift));
    ASSERT_TRUE(key(keyA, true, control));
    ASSERT_TRUE(poster.post({MouseButtonEvent{.button = 0, .down = true, .location = {5, 5}}}));
    EXPECT_EQ(keyLines(),
              (Lines{"KEY_LEFTSHIFT 1", "KEY_A 1", "KEY_LEFTSHIFT 0", "KEY_VOLUMEUP 1", "KEY_VOLUMEUP 0",
                     "KEY_A 0", "KEY_LEFTCTRL 1", "KEY_A 1", "KEY_LEFTCTRL 0"}));
}

// The person still holds Ctrl+Alt from the trigger; the action types Ctrl+T. Alt stays let go while T is
// down (pressed again sooner, it would join T's repeat) and comes back after T's release, unless the person
// let go of it meanwhile.
TEST_F(EvdevEventPosterTest, AModifierHeldOnAGrabbedKeyboardIsLiftedThroughTheRelay) {
    struct Case {
        const char* label;
        bool letGoMeanwhile;
        Lines release;
        Lines lettingGo; // of what the person still holds
    };
    const Case cases[] = {
        {"still held", false, {"KEY_T 0", "KEY_RIGHTALT 1"}, {"KEY_RIGHTALT 0", "KEY_LEFTCTRL 0"}},
        {"let go meanwhile", true, {"KEY_RIGHTALT 0", "KEY_T 0"}, {"KEY_LEFTCTRL 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        devicePresses(KEY_LEFTCTRL, 1);
        devicePresses(KEY_RIGHTALT, 1);
        keys.clear();
        ASSERT_TRUE(key(keyT, true, control));
        EXPECT_EQ(keyLines(), (Lines{"KEY_RIGHTALT 0", "KEY_T 1"}));
        keys.clear();
        if (c.letGoMeanwhile) {
            devicePresses(KEY_RIGHTALT, 0);
        }
        ASSERT_TRUE(key(keyT, false, control));
        EXPECT_EQ(keyLines(), c.release);
        keys.clear();
        // Let go on the keyboard, the modifiers go up as the person lets them go.
        if (!c.letGoMeanwhile) {
            devicePresses(KEY_RIGHTALT, 0);
        }
        devicePresses(KEY_LEFTCTRL, 0);
        EXPECT_EQ(keyLines(), c.lettingGo);
        keys.clear();
    }
    EXPECT_TRUE(logMessages(log).empty());
}

// The person may let go of their modifier just before a posted chord reaches the desktop: the chord holds
// a key of its own for every modifier it has, one the person does not hold, on a grabbed keyboard or not.
TEST_F(EvdevEventPosterTest, AChordHoldsItsModifiersOnKeysThePersonDoesNotHold) {
    struct Case {
        const char* label;
        std::set<std::uint16_t> held;
        bool grabbed; // held on a keyboard the relay has taken
        std::uint64_t flags;
        Lines lines;
    };
    const Case cases[] = {
        {"held by nobody", {}, false, control, {"KEY_LEFTCTRL 1", "KEY_A 1", "KEY_A 0", "KEY_LEFTCTRL 0"}},
        {"the left key held",
         {KEY_LEFTCTRL},
         false,
         control,
         {"KEY_RIGHTCTRL 1", "KEY_A 1", "KEY_A 0", "KEY_RIGHTCTRL 0"}},
        {"the left key held on a grabbed keyboard",
         {KEY_LEFTCTRL},
         true,
         control,
         {"KEY_RIGHTCTRL 1", "KEY_A 1", "KEY_A 0", "KEY_RIGHTCTRL 0"}},
        {"the right key held",
         {KEY_RIGHTSHIFT},
         false,
         shift,
         {"KEY_LEFTSHIFT 1", "KEY_A 1", "KEY_A 0", "KEY_LEFTSHIFT 0"}},
        {"both keys held", {KEY_LEFTSHIFT, KEY_RIGHTSHIFT}, false, shift, {"KEY_A 1", "KEY_A 0"}},
        {"the right key is AltGr on the layout", {KEY_LEFTALT}, false, option, {"KEY_A 1", "KEY_A 0"}},
    };
    const testing::PosterKeys sided{{{'a', KEY_A}, {0xffe2, KEY_RIGHTSHIFT}, {0xffe4, KEY_RIGHTCTRL}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        heldElsewhere = c.grabbed ? std::set<std::uint16_t>{} : c.held;
        for (const std::uint16_t code : c.grabbed ? c.held : std::set<std::uint16_t>{}) {
            devicePresses(code, 1);
        }
        keys.clear();
        EvdevEventPoster fresh{{.log = log,
                                .output = output,
                                .keyOfKeysym = sided.ofKeysym(),
                                .keyOfKeyCode = sided.ofKeyCode(),
                                .heldElsewhere = [this] { return heldElsewhere; }}};
        ASSERT_TRUE(postTyped(fresh, keyA, c.flags));
        EXPECT_EQ(keyLines(), c.lines);
        for (const std::uint16_t code : c.grabbed ? c.held : std::set<std::uint16_t>{}) {
            devicePresses(code, 0);
        }
    }
}

TEST_F(EvdevEventPosterTest, AModifierHeldWhereTheRelayCannotReachIsLoggedOnce) {
    heldElsewhere = {KEY_LEFTSHIFT, KEY_Q};
    ASSERT_TRUE(typed(keyA));
    ASSERT_TRUE(typed(keyA));
    // Held but wanted, or not a modifier: nothing to say.
    heldElsewhere = {KEY_Q, KEY_RIGHTCTRL};
    ASSERT_TRUE(typed(keyA, control));
    EXPECT_EQ(keyLines(), (Lines{"KEY_A 1", "KEY_A 0", "KEY_A 1", "KEY_A 0", "KEY_LEFTCTRL 1", "KEY_A 1",
                                 "KEY_A 0", "KEY_LEFTCTRL 0"}));
    EXPECT_EQ(logMessages(log),
              (Lines{"Posting keys: a modifier held on a keyboard the program has not taken "
                     "cannot be let go; posted keys go out with it held"}));
}

TEST_F(EvdevEventPosterTest, AModifierKeyPostedAloneStaysHeldForTheKeysAfterIt) {
    ASSERT_TRUE(key(keyCommand, true, command));
    ASSERT_TRUE(typed(keyTab, command));
    ASSERT_TRUE(typed(keyTab, command));
    ASSERT_TRUE(key(keyCommand, false));
    EXPECT_EQ(keyLines(), (Lines{"KEY_LEFTMETA 1", "KEY_TAB 1", "KEY_TAB 0", "KEY_TAB 1", "KEY_TAB 0",
                                 "KEY_LEFTMETA 0"}));
}

// Command held for Tab, the way the app switcher opens, holds the desktop's switcher modifier instead (KWin's
// is Alt); Command held for another key is Super; a release of Command posted without its press lets go of
// nothing.
TEST_F(EvdevEventPosterTest, CommandHeldForTabHoldsTheDesktopsSwitcherModifier) {
    struct Case {
        std::uint64_t switcher;
        Lines tab;
    };
    const Case cases[] = {
        {option, {"KEY_LEFTALT 1", "KEY_TAB 1", "KEY_TAB 0", "KEY_LEFTALT 0"}},
        {command, {"KEY_LEFTMETA 1", "KEY_TAB 1", "KEY_TAB 0", "KEY_LEFTMETA 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switcher);
        EvdevEventPoster switching{{.log = log,
                                    .output = output,
                                    .keyOfKeysym = keymap.ofKeysym(),
                                    .keyOfKeyCode = keymap.ofKeyCode(),
                                    .heldElsewhere = {},
                                    .switcherFlag = c.switcher}};
        const auto holdingCommand = [&](std::int64_t code) {
            keys.clear();
            EXPECT_TRUE(postKey(switching, keyCommand, true, command));
            EXPECT_TRUE(postTyped(switching, code, command));
            EXPECT_TRUE(postKey(switching, keyCommand, false, 0));
            return keyLines();
        };
        EXPECT_EQ(holdingCommand(keyTab), c.tab);
        EXPECT_EQ(holdingCommand(keyA), (Lines{"KEY_LEFTMETA 1", "KEY_A 1", "KEY_A 0", "KEY_LEFTMETA 0"}));
        keys.clear();
        EXPECT_TRUE(postKey(switching, keyCommand, false, 0));
        EXPECT_EQ(keyLines(), Lines{});
    }
}

TEST_F(EvdevEventPosterTest, WhatCannotBePostedIsRefused) {
    EXPECT_FALSE(typed(keyF19)); // the keymap has no key for it
    EXPECT_FALSE(poster.post({MouseButtonEvent{.button = 8}}));
    EXPECT_FALSE(poster.post({DockSwipeEvent{}}));
    EXPECT_FALSE(poster.post({SystemDefinedEvent{.subtype = 8, .data1 = 0x0C00}})); // no key state
    layout.reset();
    EXPECT_FALSE(poster.movePointer({10, 10}));
    keys.refuse = true;
    EXPECT_FALSE(typed(keyA));
    EXPECT_TRUE(pointer.written.empty());
}

TEST_F(EvdevEventPosterTest, AMediaKeyPressesItsKey) {
    ASSERT_TRUE(poster.post({SystemDefinedEvent{.subtype = 8, .data1 = 0x0A00}}));
    ASSERT_TRUE(poster.post({SystemDefinedEvent{.subtype = 8, .data1 = 0x0B00}}));
    EXPECT_EQ(keyLines(), (Lines{"KEY_VOLUMEUP 1", "KEY_VOLUMEUP 0"}));
}

// The person still holds Ctrl+Alt, the chord bound to the volume key: the desktop takes the key only alone,
// or with Shift and Alt for a fine step.
TEST_F(EvdevEventPosterTest, AMediaKeyCarriesOnlyItsOwnFlagsWhileThePersonHoldsAChord) {
    const auto volumeUp = [](bool down, std::uint64_t flags) {
        return PostedEvent{
            SystemDefinedEvent{.subtype = 8, .modifierFlags = flags, .data1 = down ? 0x0A00 : 0x0B00}};
    };
    devicePresses(KEY_LEFTCTRL, 1);
    devicePresses(KEY_LEFTALT, 1);
    keys.clear();
    ASSERT_TRUE(poster.post(volumeUp(true, 0)));
    ASSERT_TRUE(poster.post(volumeUp(false, 0)));
    EXPECT_EQ(keyLines(), (Lines{"KEY_LEFTCTRL 0", "KEY_LEFTALT 0", "KEY_VOLUMEUP 1", "KEY_LEFTALT 1",
                                 "KEY_LEFTCTRL 1", "KEY_LEFTCTRL 0", "KEY_LEFTALT 0", "KEY_VOLUMEUP 0",
                                 "KEY_LEFTALT 1", "KEY_LEFTCTRL 1"}));
    keys.clear();
    ASSERT_TRUE(poster.post(volumeUp(true, shift | option)));
    EXPECT_EQ(keyLines(), (Lines{"KEY_LEFTCTRL 0", "KEY_LEFTSHIFT 1", "KEY_VOLUMEUP 1", "KEY_LEFTSHIFT 0",
                                 "KEY_LEFTCTRL 1"}));
    devicePresses(KEY_LEFTALT, 0);
    devicePresses(KEY_LEFTCTRL, 0);
}

TEST_F(EvdevEventPosterTest, AClickMovesThePointerThereFirstWithItsModifiers) {
    layout = Rect{-1366, 0, 3286, 1080}; // a display left of the primary one
    ASSERT_TRUE(
        poster.post({MouseButtonEvent{.button = 1, .down = true, .location = {0, 540}, .flags = option}}));
    ASSERT_TRUE(poster.post({MouseButtonEvent{.button = 1, .down = false, .location = {0, 540}}}));
    EXPECT_EQ(pointer.lines(), (Lines{fmt::format("ABS_X {}", pointerAxisValue(0, -1366, 3286)),
                                      fmt::format("ABS_Y {}", pointerAxisValue(540, 0, 1080)), "SYN_REPORT",
                                      "BTN_RIGHT 1", "SYN_REPORT", "BTN_RIGHT 0", "SYN_REPORT"}));
    EXPECT_EQ(keyLines(), (Lines{"KEY_LEFTALT 1", "KEY_LEFTALT 0"}));
    pointer.clear();
    // Without the layout, the click goes where the pointer is.
    layout.reset();
    ASSERT_TRUE(poster.post({MouseButtonEvent{.button = 0, .down = true, .location = {5, 5}}}));
    EXPECT_EQ(pointer.lines(), (Lines{"BTN_LEFT 1", "SYN_REPORT"}));
}

} // namespace
} // namespace fw
