#include "platform/linux/LinuxEventPoster.h"

#include "support/InputWindowSuite.h"
#include "support/KeyCodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;

constexpr std::uint64_t command = X11Keyboard::commandFlag, shift = X11Keyboard::shiftFlag;

class LinuxEventPosterTest : public InputWindowSuite<LinuxEventPosterTest> {
protected:
    // Posts each event, then a plain C to know when the window has them all; answers what the window got
    // before the C.
    std::vector<std::string> post(LinuxEventPoster& poster, const std::vector<PostedEvent>& events) {
        window->forget();
        for (const auto& event : events) {
            EXPECT_TRUE(poster.post(event));
        }
        poster.post(key(keyC, true, 0));
        poster.post(key(keyC, false, 0));
        EXPECT_TRUE(window->waitFor("KeyRelease 0x63 state=0x0"));
        auto lines = window->lines();
        const auto sentinel = std::find(lines.begin(), lines.end(), "KeyPress 0x63 state=0x0");
        return {lines.begin(), sentinel};
    }
    static PostedEvent key(std::uint16_t code, bool down, std::uint64_t flags) {
        return {KeyboardEvent{code, down, flags}, kSyntheticKeyMarker};
    }
};

TEST_F(LinuxEventPosterTest, AKeysFlagsBecomeModifierPressesAroundIt) {
    LinuxEventPoster poster(log, server->display(), ledger, X11Keyboard::optionFlag);
    EXPECT_THAT(post(poster, {key(keyB, true, command | shift), key(keyB, false, command | shift)}),
                ElementsAre("KeyPress 0xffeb state=0x0", "KeyPress 0xffe1 state=0x40",
                            "KeyPress 0x62 state=0x41", "KeyRelease 0xffe1 state=0x41",
                            "KeyRelease 0xffeb state=0x40", "KeyPress 0xffeb state=0x0",
                            "KeyPress 0xffe1 state=0x40", "KeyRelease 0x62 state=0x41",
                            "KeyRelease 0xffe1 state=0x41", "KeyRelease 0xffeb state=0x40"));
    EXPECT_EQ(ledger.take(PostedInputLedger::Kind::key, 56, true), kSyntheticKeyMarker)
        << "b's press, key code 56";
}

TEST_F(LinuxEventPosterTest, CommandHeldForTabHoldsTheDesktopsSwitcherModifier) {
    struct Case {
        std::uint64_t switcher;
        const char* press; // the modifier key pressed for Command
        const char* tab;   // Tab with its state
        const char* release;
    };
    const Case cases[] = {
        {X11Keyboard::optionFlag, "KeyPress 0xffe9 state=0x0", "KeyPress 0xff09 state=0x8",
         "KeyRelease 0xffe9 state=0x8"},
        {X11Keyboard::commandFlag, "KeyPress 0xffeb state=0x0", "KeyPress 0xff09 state=0x40",
         "KeyRelease 0xffeb state=0x40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        LinuxEventPoster poster(log, server->display(), ledger, c.switcher);
        const auto lines = post(poster, {key(keyCommand, true, command), key(keyTab, true, command),
                                         key(keyTab, false, command), key(keyCommand, false, 0)});
        EXPECT_THAT(lines, IsSupersetOf({c.press, c.tab, c.release}));
        if (c.switcher == X11Keyboard::optionFlag) {
            EXPECT_THAT(lines, Not(Contains("KeyPress 0xffeb state=0x0"))) << "no Super for the switcher";
        }
    }
}

TEST_F(LinuxEventPosterTest, CommandHeldForAnotherKeyIsSuper) {
    LinuxEventPoster poster(log, server->display(), ledger, X11Keyboard::optionFlag);
    EXPECT_THAT(post(poster, {key(keyCommand, true, command), key(keyB, true, command),
                              key(keyB, false, command), key(keyCommand, false, 0)}),
                ElementsAre("KeyPress 0xffeb state=0x0", "KeyPress 0x62 state=0x40",
                            "KeyRelease 0x62 state=0x40", "KeyRelease 0xffeb state=0x40"));
}

TEST_F(LinuxEventPosterTest, MediaKeysMissingKeysAndClicks) {
    LinuxEventPoster poster(log, server->display(), ledger, X11Keyboard::optionFlag);
    const auto play = [](bool down) {
        return PostedEvent{SystemDefinedEvent{8, 0, 16 << 16 | (down ? 0x0A00 : 0x0B00), -1},
                           kSyntheticKeyMarker};
    };
    EXPECT_THAT(post(poster, {play(true), play(false)}),
                ElementsAre("KeyPress 0x1008ff14 state=0x0", "KeyRelease 0x1008ff14 state=0x0"));
    // No key of the test server types F19: the poster lends it a key without symbols.
    EXPECT_THAT(post(poster, {key(keyF19, true, 0), key(keyF19, false, 0)}),
                IsSupersetOf({"KeyPress 0xffd0 state=0x0", "KeyRelease 0xffd0 state=0x0"}));
    const auto click = [](bool down) {
        return PostedEvent{MouseButtonEvent{1, down, {50, 60}, shift, 1}, kSyntheticKeyMarker};
    };
    EXPECT_THAT(post(poster, {click(true), click(false)}),
                IsSupersetOf({"ButtonPress 3 state=0x1", "ButtonRelease 3 state=0x401"}));
    EXPECT_FALSE(poster.post({DockSwipeEvent{}, kMimicEventMarker})) << "no dock on X";
}

TEST(SwitcherModifierTest, SuperOnGnomeAltElsewhere) {
    EXPECT_EQ(switcherFlagForDesktop("GNOME"), X11Keyboard::commandFlag);
    EXPECT_EQ(switcherFlagForDesktop("ubuntu:GNOME"), X11Keyboard::commandFlag);
    EXPECT_EQ(switcherFlagForDesktop("KDE"), X11Keyboard::optionFlag);
    EXPECT_EQ(switcherFlagForDesktop(""), X11Keyboard::optionFlag);
}

} // namespace
} // namespace fw
