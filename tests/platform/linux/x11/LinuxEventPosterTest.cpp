#include "platform/linux/LinuxEventPoster.h"

#include "platform/linux/keys/Keysyms.h"
#include "support/InputWindowSuite.h"
#include "support/KeyCodes.h"
#include "support/KeyboardDevices.h"
#include "support/LogMessages.h"

#define XK_MISCELLANY
#include <X11/keysymdef.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;

constexpr std::uint64_t command = Keysyms::commandFlag, shift = Keysyms::shiftFlag,
                        control = Keysyms::controlFlag;
constexpr std::int64_t keyZ = 6;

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

    std::uint16_t keyboardDevice(bool synthetic) const { return fw::keyboardDevice(*connection, synthetic); }
    void typeOn(std::uint16_t device, xcb_keycode_t keycode, bool down) const {
        fw::typeOn(*connection, device, keycode, down);
    }
    std::vector<xcb_keycode_t> downOn(std::uint16_t device) const { return keysDownOn(*connection, device); }
    // The modifier state the core keyboard has now.
    std::uint16_t coreState() const {
        const XcbReply<xcb_query_pointer_reply_t> reply{xcb_query_pointer_reply(
            connection->get(), xcb_query_pointer(connection->get(), connection->root()), nullptr)};
        return reply ? reply->mask & 0xff : 0xffff;
    }
};

// A remap on a chord (Control-Alt-Shift-P to Z) posts while the person still holds the chord: the posted key
// carries exactly its own modifiers, and the held keys stay held, on the keyboard that holds them.
TEST_F(LinuxEventPosterTest, AKeyCarriesExactlyItsFlagsWhileThePersonHoldsAChord) {
    struct Case {
        const char* label;
        bool synthetic;       // the chord is held on the XTest keyboard (as xdotool holds keys)
        std::uint64_t flags;  // of the posted Z
        const char* zPressed; // what the window gets
    };
    const Case cases[] = {
        {"on another keyboard, Z alone", false, 0, "KeyPress 0x7a state=0x0"},
        {"on another keyboard, Control-Z", false, control, "KeyPress 0x7a state=0x4"},
        {"on the XTest keyboard, Z alone", true, 0, "KeyPress 0x7a state=0x0"},
        {"on the XTest keyboard, Command-Z", true, command, "KeyPress 0x7a state=0x40"},
    };
    const auto keyboard = X11Keyboard::load(connection->get());
    const xcb_keycode_t chord[] = {*keyboard.keycodeOf(XK_Control_L), *keyboard.keycodeOf(XK_Alt_L),
                                   *keyboard.keycodeOf(XK_Shift_L)};
    const std::uint16_t xtest = keyboardDevice(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::uint16_t person = keyboardDevice(c.synthetic);
        LinuxEventPoster poster(log, server->display(), ledger, Keysyms::optionFlag);
        for (const auto keycode : chord) {
            typeOn(person, keycode, true);
        }
        const std::uint16_t held = coreState();
        EXPECT_EQ(held, 0xd);
        EXPECT_THAT(post(poster, {key(keyZ, true, c.flags), key(keyZ, false, c.flags)}),
                    Contains(c.zPressed));
        EXPECT_EQ(coreState(), held) << "the chord is still held";
        EXPECT_THAT(downOn(person), testing::UnorderedElementsAreArray(chord));
        for (const auto keycode : chord) {
            typeOn(person, keycode, false);
        }
        EXPECT_EQ(coreState(), 0);
        EXPECT_THAT(downOn(xtest), testing::IsEmpty()) << "the poster's keyboard holds nothing";
        EXPECT_THAT(post(poster, {key(keyZ, true, control | shift), key(keyZ, false, control | shift)}),
                    Contains("KeyPress 0x7a state=0x5"))
            << "a chord posted after the release";
    }
}

// The modifiers go down before the key and up after it, as a hand lets go of a chord; those its release no
// longer carries go up before it. Around a release alone nothing is pressed: Super would read as a tap of its
// own and open the overview, and Alt an application's menu bar.
TEST_F(LinuxEventPosterTest, AKeysFlagsAreHeldFromBeforeItsPressUntilAfterItsRelease) {
    struct Case {
        const char* label;
        std::vector<PostedEvent> events;
        std::vector<std::string> lines;
    };
    const std::string superDown = "KeyPress 0xffeb state=0x0", shiftDown = "KeyPress 0xffe1 state=0x40",
                      bDown = "KeyPress 0x62 state=0x41", shiftUp = "KeyRelease 0xffe1 state=0x41";
    const Case cases[] = {
        {"the release carries the chord",
         {key(keyB, true, command | shift), key(keyB, false, command | shift)},
         {superDown, shiftDown, bDown, "KeyRelease 0x62 state=0x41", shiftUp,
          "KeyRelease 0xffeb state=0x40"}},
        {"the release carries Command alone",
         {key(keyB, true, command | shift), key(keyB, false, command)},
         {superDown, shiftDown, bDown, shiftUp, "KeyRelease 0x62 state=0x40",
          "KeyRelease 0xffeb state=0x40"}},
        {"another key comes between",
         {key(keyB, true, command | shift), key(keyZ, true, 0), key(keyZ, false, 0),
          key(keyB, false, command | shift)},
         {superDown, shiftDown, bDown, shiftUp, "KeyRelease 0xffeb state=0x40", "KeyPress 0x7a state=0x0",
          "KeyRelease 0x7a state=0x0", "KeyRelease 0x62 state=0x0"}},
        {"a release alone", {key(keyB, false, command | shift)}, {}},
    };
    const std::uint16_t xtest = keyboardDevice(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LinuxEventPoster poster(log, server->display(), ledger, Keysyms::optionFlag);
        EXPECT_EQ(post(poster, c.events), c.lines);
        EXPECT_THAT(downOn(xtest), testing::IsEmpty());
    }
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
        {Keysyms::optionFlag, "KeyPress 0xffe9 state=0x0", "KeyPress 0xff09 state=0x8",
         "KeyRelease 0xffe9 state=0x8"},
        {Keysyms::commandFlag, "KeyPress 0xffeb state=0x0", "KeyPress 0xff09 state=0x40",
         "KeyRelease 0xffeb state=0x40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        LinuxEventPoster poster(log, server->display(), ledger, c.switcher);
        const auto lines = post(poster, {key(keyCommand, true, command), key(keyTab, true, command),
                                         key(keyTab, false, command), key(keyCommand, false, 0)});
        EXPECT_THAT(lines, IsSupersetOf({c.press, c.tab, c.release}));
        if (c.switcher == Keysyms::optionFlag) {
            EXPECT_THAT(lines, Not(Contains("KeyPress 0xffeb state=0x0"))) << "no Super for the switcher";
        }
    }
}

TEST_F(LinuxEventPosterTest, CommandHeldForAnotherKeyIsSuper) {
    LinuxEventPoster poster(log, server->display(), ledger, Keysyms::optionFlag);
    EXPECT_THAT(post(poster, {key(keyCommand, true, command), key(keyB, true, command),
                              key(keyB, false, command), key(keyCommand, false, 0)}),
                ElementsAre("KeyPress 0xffeb state=0x0", "KeyPress 0x62 state=0x40",
                            "KeyRelease 0x62 state=0x40", "KeyRelease 0xffeb state=0x40"));
}

// A Command release whose press the poster never posted (a recording that starts mid-chord) is Super's, as
// any other modifier's release is its key's: it lets go of a Super held on the posting keyboard, whatever
// Command stood in for last, and of nothing when none is held.
TEST_F(LinuxEventPosterTest, CommandReleasedWithoutItsPressLetsGoOfSuper) {
    LinuxEventPoster poster(log, server->display(), ledger, Keysyms::optionFlag);
    EXPECT_THAT(post(poster, {key(keyCommand, false, 0)}), testing::IsEmpty());
    post(poster, {key(keyCommand, true, command), key(keyTab, true, command), key(keyTab, false, command),
                  key(keyCommand, false, 0)}); // Alt stands in for Command here
    const std::uint16_t xtest = keyboardDevice(true);
    typeOn(xtest, *X11Keyboard::load(connection->get()).keycodeOf(XK_Super_L), true);
    ASSERT_TRUE(window->waitFor("KeyPress 0xffeb state=0x0"));
    EXPECT_THAT(post(poster, {key(keyCommand, false, 0)}), ElementsAre("KeyRelease 0xffeb state=0x40"));
    EXPECT_THAT(downOn(xtest), testing::IsEmpty());
}

// A volume key bound to a chord (Control-Alt-F11) posts while the person still holds it: the desktop listens
// for the volume key alone, so it must come without the person's modifiers, which stay held. Fine steps are
// the volume key with Shift and Alt.
TEST_F(LinuxEventPosterTest, AMediaKeyCarriesOnlyItsOwnFlagsWhileThePersonHoldsAChord) {
    const auto volumeUp = [](bool down, std::uint64_t flags) {
        const std::uint64_t state = down ? 0x0A00 : 0x0B00;
        return PostedEvent{
            SystemDefinedEvent{8, flags | state, 0 << 16 | static_cast<std::int64_t>(state), -1},
            kSyntheticKeyMarker};
    };
    const auto keyboard = X11Keyboard::load(connection->get());
    const xcb_keycode_t chord[] = {*keyboard.keycodeOf(XK_Control_L), *keyboard.keycodeOf(XK_Alt_L)};
    const std::uint16_t person = keyboardDevice(false);
    LinuxEventPoster poster(log, server->display(), ledger, Keysyms::optionFlag);
    for (const auto keycode : chord) {
        typeOn(person, keycode, true);
    }
    const std::uint16_t held = coreState();
    EXPECT_THAT(post(poster, {volumeUp(true, 0), volumeUp(false, 0)}),
                IsSupersetOf({"KeyPress 0x1008ff13 state=0x0", "KeyRelease 0x1008ff13 state=0x0"}));
    EXPECT_THAT(post(poster, {volumeUp(true, shift | Keysyms::optionFlag), volumeUp(false, 0)}),
                Contains("KeyPress 0x1008ff13 state=0x9"));
    EXPECT_EQ(coreState(), held) << "the chord is still held";
    for (const auto keycode : chord) {
        typeOn(person, keycode, false);
    }
}

TEST_F(LinuxEventPosterTest, MediaKeysMissingKeysAndClicks) {
    LinuxEventPoster poster(log, server->display(), ledger, Keysyms::optionFlag);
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

// Another program's connection, holding the whole keyboard while it lives, as a menu, a window switcher or a
// screen lock does.
class KeyboardHolder {
public:
    explicit KeyboardHolder(const std::string& display)
        : x_(XcbConnection::open(display).value()) {
        xcb_connection_t* c = x_->get();
        const XcbReply<xcb_grab_keyboard_reply_t> grabbed{xcb_grab_keyboard_reply(
            c,
            xcb_grab_keyboard(c, 0, x_->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr)};
        holds_ = grabbed && grabbed->status == XCB_GRAB_STATUS_SUCCESS;
    }
    // Lets go before it ends: a connection closed ends its grab only once the server reads that.
    ~KeyboardHolder() {
        xcb_ungrab_keyboard(x_->get(), XCB_CURRENT_TIME);
        presses();
    }
    KeyboardHolder(const KeyboardHolder&) = delete;
    KeyboardHolder& operator=(const KeyboardHolder&) = delete;

    bool holds() const { return holds_; }
    // The key presses it received so far, by key code.
    std::vector<int> presses() const {
        xcb_connection_t* c = x_->get();
        const XcbReply<xcb_get_input_focus_reply_t> roundTrip{
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)};
        std::vector<int> keys;
        while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
                keys.push_back(reinterpret_cast<const xcb_key_press_event_t*>(event.get())->detail);
            }
        }
        return keys;
    }

private:
    std::unique_ptr<XcbConnection> x_;
    bool holds_ = false;
};

// A key pressed while another program holds the whole keyboard would go to it: neither its press nor its
// release is posted, a media key's neither, and the posts fail. The log says so once, and again only after a
// key went through meanwhile. While the program holds a modifier of its own (the app switcher's Command), the
// switcher that holds the keyboard is the desktop's, opened by that chord, and its keys go to it.
TEST_F(LinuxEventPosterTest, AKeyPressedWhileAnotherProgramHoldsTheKeyboardIsNotPosted) {
    const std::string said =
        "Posting events: another program holds the whole keyboard (its menu, window "
        "switcher or screen lock, or its shortcut held down); keys are not posted until it "
        "lets go";
    const auto play = [](bool down) {
        return PostedEvent{SystemDefinedEvent{8, 0, 16 << 16 | (down ? 0x0A00 : 0x0B00), -1},
                           kSyntheticKeyMarker};
    };
    LinuxEventPoster poster(log, server->display(), ledger, Keysyms::optionFlag);
    poster.prepare();
    for (const int time : {1, 2}) {
        SCOPED_TRACE(time);
        {
            const KeyboardHolder holder(server->display());
            ASSERT_TRUE(holder.holds());
            for (const auto& event : {key(keyB, true, control), key(keyZ, true, 0), play(true),
                                      key(keyZ, false, 0), play(false), key(keyB, false, control)}) {
                EXPECT_FALSE(poster.post(event));
            }
            EXPECT_THAT(holder.presses(), testing::IsEmpty());
        }
        EXPECT_THAT(post(poster, {key(keyB, true, control), key(keyB, false, control)}),
                    ElementsAre("KeyPress 0xffe3 state=0x0", "KeyPress 0x62 state=0x4",
                                "KeyRelease 0x62 state=0x4", "KeyRelease 0xffe3 state=0x4"));
        EXPECT_EQ(std::ranges::count(logMessages(log), said), time);
    }

    EXPECT_TRUE(poster.post(key(keyCommand, true, command)));
    {
        const KeyboardHolder switcher(server->display());
        ASSERT_TRUE(switcher.holds());
        for (const auto& event : {key(keyTab, true, command), key(keyTab, false, command)}) {
            EXPECT_TRUE(poster.post(event));
        }
        EXPECT_THAT(switcher.presses(), Contains(23)) << "Tab";
        EXPECT_TRUE(poster.post(key(keyCommand, false, 0)));
    }
    EXPECT_EQ(std::ranges::count(logMessages(log), said), 2);
}

TEST(SwitcherModifierTest, SuperOnGnomeAltElsewhere) {
    EXPECT_EQ(switcherFlag(switcherModifierForDesktop("GNOME")), Keysyms::commandFlag);
    EXPECT_EQ(switcherFlag(switcherModifierForDesktop("ubuntu:GNOME")), Keysyms::commandFlag);
    EXPECT_EQ(switcherFlag(switcherModifierForDesktop("KDE")), Keysyms::optionFlag);
    EXPECT_EQ(switcherFlag(switcherModifierForDesktop("")), Keysyms::optionFlag);
}

} // namespace
} // namespace fw
