/*
 * Tests the posted-input actions against the FakeDesktop: key presses, media and system-control
 * keys, the Command-Tab tap, and the commands the desktop carries out itself. Tests compare the
 * desktop's "post" journal lines with expected ones and check where events were posted. When
 * something can't be done, they count the lines logged. performDesktopCommands runs the six
 * desktop commands so one test can expect their journal and another their failures, in the same
 * order.
 */
#include "actions/ActionsFixture.h"

#include <fmt/format.h>

namespace fw {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds the journal line of a media key event, with flags and data1 in hex, data2 fixed at −1 and
// the fixed marker. Here the press uses flags 0xa00 and the release 0xb00, and data1 carries the
// key type above its low 16 bits with those flags below, for example 0x70a00 for key type 7
// pressed.
std::string mediaKey(std::uint64_t flags, std::uint64_t data1) {
    return fmt::format("post system 8 flags={:#x} data1={:#x} data2=-1 marker=0x46576b657973", flags, data1);
}

class PostedKeysTest : public ActionsFixture {
protected:
    Journal posted() const { return desktop.journal("post"); }
    // Every action the desktop carries out itself, in one order.
    void performDesktopCommands() {
        perform(MissionControlAction{});
        perform(AppExposeAction{});
        perform(ShowDesktopAction{});
        perform(ToggleDarkModeAction{});
        perform(LockScreenAction{});
        perform(SleepComputerAction{});
    }
};

// Command given twice produces the same flags as command with shift would once. Both the down and
// up events carry them, and they go in at the hid level.
TEST_F(PostedKeysTest, AKeystrokeCarriesItsModifiersOnBothEventsAndTheMarker) {
    perform(PressKeyAction{36, {ModifierName::command, ModifierName::shift, ModifierName::command}});
    EXPECT_THAT(posted(), ElementsAre(postedKey(36, true, 0x120000), postedKey(36, false, 0x120000)));
    EXPECT_EQ(desktop.eventPoster().posted().front().location, PostedEvent::Location::hid);
}

// Key codes from 0x10000 up are media keys: 0x10000 + 7 gives key type 7, so data1 is 0x70a00 down
// and 0x70b00 up. The command modifier is dropped.
TEST_F(PostedKeysTest, AMediaKeyCodeIsPressedAndReleasedWithoutModifiers) {
    perform(PressKeyAction{0x10000 + 7, {ModifierName::command}});
    // Both carry the synthetic key marker, so the key engine does not take them for a user's press.
    EXPECT_THAT(posted(), ElementsAre(mediaKey(0xa00, 0x70a00), mediaKey(0xb00, 0x70b00)));
    EXPECT_EQ(desktop.eventPoster().posted().front().location, PostedEvent::Location::hid);
}

// Setting fine to true adds 0xa0000 to the flags of both events; unset or false leaves 0xa00 and
// 0xb00. Each case clears the journal first, so only its own pair is compared.
TEST_F(PostedKeysTest, SystemControlsPressTheirKeyTypesFineInQuarterSteps) {
    struct Case {
        SystemControl control;
        std::optional<bool> fine;
        Journal events;
    };
    const Case cases[] = {
        {SystemControl::volumeUp, true, {mediaKey(0xa0a00, 0xa00), mediaKey(0xa0b00, 0xb00)}},
        {SystemControl::playPause, std::nullopt, {mediaKey(0xa00, 0x100a00), mediaKey(0xb00, 0x100b00)}},
        {SystemControl::nextTrack, false, {mediaKey(0xa00, 0x130a00), mediaKey(0xb00, 0x130b00)}},
        {SystemControl::previousTrack, false, {mediaKey(0xa00, 0x140a00), mediaKey(0xb00, 0x140b00)}},
        {SystemControl::volumeDown, false, {mediaKey(0xa00, 0x10a00), mediaKey(0xb00, 0x10b00)}},
        {SystemControl::mute, false, {mediaKey(0xa00, 0x70a00), mediaKey(0xb00, 0x70b00)}},
        {SystemControl::brightnessUp, true, {mediaKey(0xa0a00, 0x20a00), mediaKey(0xa0b00, 0x20b00)}},
        {SystemControl::brightnessDown, false, {mediaKey(0xa00, 0x30a00), mediaKey(0xb00, 0x30b00)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.control));
        desktop.clearJournal();
        perform(SystemControlAction{c.control, c.fine});
        EXPECT_EQ(posted(), c.events);
    }
}

// Both rejected codes log one line each and post nothing. 0x1FFFF, key type 0xffff, is still
// accepted and gives data1 0xffff0a00.
TEST_F(PostedKeysTest, AKeyCodeOutsideTheKeysPostsNothingAndSaysWhy) {
    perform(PressKeyAction{-5, {}});
    // A key type past 16 bits: it would spill onto the mute key.
    perform(PressKeyAction{0x20007, {}});
    EXPECT_THAT(posted(), IsEmpty());
    EXPECT_THAT(logged(), ElementsAre("Press key: -5 is no key code", "Press key: 131079 is no key code"));

    perform(PressKeyAction{0x1FFFF, {}});
    EXPECT_THAT(posted(), ElementsAre(mediaKey(0xa00, 0xffff0a00), mediaKey(0xb00, 0xffff0b00)));
}

// Only the down event is made to fail; the release still goes out on its own, so one event is
// posted.
TEST_F(PostedKeysTest, AnEventThatCannotBePostedIsSkippedOnItsOwn) {
    desktop.fail("post key 36 down");
    perform(PressKeyAction{36, {}});
    ASSERT_EQ(desktop.eventPoster().posted().size(), 1u);
    EXPECT_EQ(desktop.eventPoster().posted().front().kind,
              (decltype(PostedEvent::kind)(KeyboardEvent{36, false, 0})));
}

// Command (55) goes down, tab (48) goes down and up with the command flag, then command comes up
// with no flags. The two recorded 20 ms pauses are tagged 1 and 3.
TEST_F(PostedKeysTest, PreviousAppTapsCommandTabWithTwoPauses) {
    perform(PreviousAppAction{});
    EXPECT_THAT(posted(), ElementsAre(postedKey(55, true, 0x100000), postedKey(48, true, 0x100000),
                                      postedKey(48, false, 0x100000), postedKey(55, false, 0)));
    EXPECT_EQ(pause.gaps, (std::vector<RecordingPause::Gap>{{milliseconds(20), 1}, {milliseconds(20), 3}}));
}

// Without a switcher of the desktop's own (i3), Command-Tab would reach the focused window: the desktop
// brings the previous application forward itself, and a switcher that would open on the current one does
// nothing.
TEST_F(PostedKeysTest, WithoutTheDesktopsSwitcherTheDesktopSwitchesBackAndNoKeyIsPosted) {
    struct Case {
        const char* label;
        ActionSpec::Kind action;
        Journal journal;
    };
    const std::vector<Case> cases = {
        {"previous app", PreviousAppAction{}, {"desktop previousApplication"}},
        {"switcher", AppSwitcherAction{}, {"desktop previousApplication"}},
        {"switcher opening on the current app",
         AppSwitcherAction{.whenOpen = std::nullopt, .openSelects = SwitcherOpenSelect::current},
         {}},
    };
    // This holds for every case below; each case clears the journal and checks that no key was
    // posted.
    desktop.desktopCommands().hasSwitcher = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        desktop.clearJournal();
        perform(c.action);
        EXPECT_EQ(desktop.journal("desktop"), c.journal);
        EXPECT_THAT(posted(), IsEmpty());
    }
    // When the desktop can't switch back either, the action logs one line instead.
    desktop.fail("desktop previousApplication");
    perform(PreviousAppAction{});
    EXPECT_THAT(logged(), testing::Contains("Previous app: not available on this desktop"));
}

// A mouse click sent through the key event source is posted with the same marker as the media
// keys.
TEST_F(PostedKeysTest, TheKeySourceMarksClicksToo) {
    ASSERT_TRUE(actions.keyEventSource().post(MouseButtonEvent{1, true, {10, 20}, 0, 2}));
    EXPECT_THAT(posted(), ElementsAre("post mouse 1 down 10,20 flags=0x0 clicks=2 marker=0x46576b657973"));
}

TEST_F(PostedKeysTest, TheDesktopsOwnCommandsAreTheDesktopsToCarryOut) {
    performDesktopCommands();
    EXPECT_THAT(desktop.journal(),
                ElementsAre("desktop missionControl", "desktop appExpose", "desktop showDesktop",
                            "desktop toggleDarkMode", "desktop lockScreen", "desktop sleep"));
    EXPECT_THAT(logged(), IsEmpty());
}

// With every "desktop" command failing, each action logs exactly one line under its own label.
// Nothing is posted, launched or traced in their place.
TEST_F(PostedKeysTest, WhatTheDesktopCannotDoLeavesOneLineAndNothingElse) {
    desktop.fail("desktop");
    performDesktopCommands();
    EXPECT_THAT(logged(), ElementsAre("Overview: not available on this desktop",
                                      "App windows: not available on this desktop",
                                      "Show desktop: not available on this desktop",
                                      "Toggle dark mode: not available on this desktop",
                                      "Lock screen: not available on this desktop",
                                      "Sleep: not available on this desktop"));
    EXPECT_THAT(posted(), IsEmpty());
    EXPECT_THAT(desktop.journal("launch"), IsEmpty());
    EXPECT_THAT(traced(), IsEmpty());
}

} // namespace
} // namespace fw
