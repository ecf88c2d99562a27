#include "platform/linux/x11/X11KeyMap.h"

#include "base/ThreadTimerLoop.h"
#include "platform/linux/LinuxEventPoster.h"
#include "platform/linux/LinuxInputTap.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/x11/XInputTap.h"
#include "support/InputWindowSuite.h"
#include "support/KeyboardDevices.h"

#include <condition_variable>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t shift = Keysyms::shiftFlag;

// The first key-down the tap reports.
class FirstKeyDown {
public:
    void add(const InputEvent& event) {
        const std::lock_guard guard(lock_);
        if (!found_ &&
            (event.type == InputEventType::keyDown || event.type == InputEventType::systemDefined)) {
            found_ = event;
            arrived_.notify_all();
        }
    }
    std::optional<InputEvent> wait() {
        std::unique_lock wait(lock_);
        arrived_.wait_for(wait, 5s, [&] { return found_.has_value(); });
        return found_;
    }

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::optional<InputEvent> found_;
};

class X11KeyMapTest : public InputWindowSuite<X11KeyMapTest> {
protected:
    // A binding on `key` alone, on the layout: an active tap that claims the key and swallows it, noting the
    // first key down in `bound`; in force once this returns.
    void bind(const char* layout, std::int64_t key) {
        ASSERT_EQ(server->run({"setxkbmap", layout}), 0);
        taps.emplace(log, server->display(), ledger);
        binding = taps->create({~std::uint64_t{0}, InputTap::Mode::active}, bindingLoop,
                               [this, key](const InputEvent& event) {
                                   bound.add(event);
                                   return event.keyCode == key;
                               });
        ASSERT_NE(binding, nullptr);
        binding->setSwallowable({.keys = {{key, 0}}});
        binding->setEnabled(true);
        ASSERT_TRUE(dynamic_cast<XInputTap&>(*binding).waitUntilInForce(5s));
    }
    // The binding turned off, and `key` posted down and up, as an action posts it.
    void unbindAndPost(std::uint16_t key) {
        binding->setEnabled(false);
        ASSERT_TRUE(dynamic_cast<XInputTap&>(*binding).waitUntilInForce(5s));
        LinuxEventPoster poster(log, server->display(), ledger, Keysyms::optionFlag);
        ASSERT_TRUE(poster.post({KeyboardEvent{key, true, 0}, kSyntheticKeyMarker}));
        ASSERT_TRUE(poster.post({KeyboardEvent{key, false, 0}, kSyntheticKeyMarker}));
    }

    std::optional<LinuxInputTap> taps;
    FirstKeyDown bound;
    ThreadTimerLoop bindingLoop{"binding"};
    // Last, so gone first: its callback may still run on the loop.
    std::unique_ptr<InputTap::Handle> binding;
};

// A key pressed in one of the program's windows is recorded as the key the tap then reports for the same
// press: by the key, whatever symbol Shift or AltGr makes it type, on each layout.
TEST_F(X11KeyMapTest, AKeyPressedInAWindowIsTheKeyTheTapMatches) {
    struct Case {
        const char* layout;
        const char* keys; // as xdotool presses them
        std::optional<std::int64_t> code;
        std::uint64_t flags;
    };
    const Case cases[] = {
        {"us", "minus", 27, 0},
        {"us", "shift+1", 18, shift},     // !
        {"us", "shift+slash", 44, shift}, // ?
        {"us", "b", 11, 0},
        {"us", "XF86AudioPlay", kMediaKeyCodeBase + 16, 0},
        {"us", "191", 105, 0}, // X's key code of F13, where the layout has XF86Tools: F13 by its place
        {"us", "197", 80, 0},  // F19's, without a symbol
        {"us", "190", std::nullopt, 0},      // Redo, beside them
        {"de", "shift+1", 18, shift},        // !
        {"de", "shift+7", 26, shift},        // /
        {"de", "ISO_Level3_Shift+q", 12, 0}, // @ with AltGr, which is no modifier of a binding
        {"de", "z", 6, 0},                   // Z, where a US keyboard has Y
        {"de", "shift+ssharp", 27, shift},   // ?, on the key where a US keyboard has the minus
        {"de", "udiaeresis", 33, 0},         // the keys only this layout names, by their places
        {"de", "odiaeresis", 41, 0},
        {"de", "adiaeresis", 39, 0},
        {"de", "plus", 30, 0},
        {"de", "numbersign", 42, 0},
        {"de", "minus", 44, 0}, // yields the minus code to ß and takes its own place's, the slash
        {"de", "less", 10, 0},
        {"fr", "ampersand", 18, 0},  // the 1 key
        {"fr", "apostrophe", 21, 0}, // the 4 key: the apostrophe's own place has ù
        {"fr", "ugrave", 39, 0},
        {"fr", "a", 0, 0},
        {"fr", "q", 12, 0},
    };
    LinuxInputTap taps(log, server->display(), ledger);
    X11KeyMap keyMap(log, server->display());
    ThreadTimerLoop loop("tap");
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.layout << " " << c.keys);
        ASSERT_EQ(server->run({"setxkbmap", c.layout}), 0);
        FirstKeyDown seen;
        const auto tap =
            taps.create({~std::uint64_t{0}, InputTap::Mode::listenOnly}, loop, [&](const InputEvent& event) {
                seen.add(event);
                return false;
            });
        ASSERT_NE(tap, nullptr);
        tap->setEnabled(true);
        // The tap starts listening on its own thread: a key pressed before that never reaches it.
        ASSERT_TRUE(dynamic_cast<XInputTap&>(*tap).waitUntilInForce(5s));
        window->forget();
        ASSERT_EQ(server->run({"xdotool", "key", c.keys}), 0);
        // xdotool has ended, so the server has sent every event: one round trip brings them.
        const std::vector<xcb_keycode_t> pressed = window->pressedKeycodes();
        ASSERT_FALSE(pressed.empty());
        const xcb_keycode_t keycode = pressed.back();
        EXPECT_EQ(keyMap.keyCodeOf(keycode), c.code);
        if (!c.code) {
            continue;
        }
        const auto event = seen.wait();
        ASSERT_TRUE(event);
        const std::int64_t tapCode = event->type == InputEventType::systemDefined
                                         ? kMediaKeyCodeBase + (event->data1 >> 16)
                                         : event->keyCode;
        EXPECT_EQ(tapCode, *c.code);
        EXPECT_EQ(event->flags, c.flags);
    }
}

// A binding on a key named by its place claims that key, not the one whose symbol the code names elsewhere,
// and a key posted for it is that same key.
TEST_F(X11KeyMapTest, AKeyNamedByItsPlaceIsClaimedAndPostedThere) {
    constexpr std::int64_t minusPlace = 27; // ß on a German keyboard
    bind("de", minusPlace);
    window->forget();
    ASSERT_EQ(server->run({"xdotool", "key", "ssharp", "minus"}), 0);
    ASSERT_TRUE(window->waitFor("KeyRelease 0x2d state=0x0"));
    EXPECT_THAT(window->lines(), testing::Not(testing::Contains("KeyPress 0xdf state=0x0")));

    unbindAndPost(minusPlace);
    EXPECT_TRUE(window->waitFor("KeyPress 0xdf state=0x0"));
}

// A binding on F13 claims the key at F13's place, which types XF86Tools on most layouts, and F13 posted for
// it reaches the application as F13, not as that symbol.
TEST_F(X11KeyMapTest, AFunctionKeyPastF12IsClaimedAtItsPlaceAndPostedAsItself) {
    constexpr std::int64_t keyF13 = 105;
    constexpr xcb_keycode_t f13Place = 191;
    bind("us", keyF13);
    window->forget();
    const std::uint16_t person = keyboardDevice(*connection, false);
    typeOn(*connection, person, f13Place, true);
    typeOn(*connection, person, f13Place, false);
    const auto pressed = bound.wait();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pressed->keyCode, keyF13);
    EXPECT_EQ(pressed->sourceUserData, 0);
    ASSERT_EQ(server->run({"xdotool", "key", "a"}), 0);
    ASSERT_TRUE(window->waitFor("KeyRelease 0x61 state=0x0"));
    EXPECT_THAT(window->lines(), testing::Not(testing::Contains("KeyPress 0x1008ff81 state=0x0")))
        << "the binding swallowed it";

    unbindAndPost(keyF13);
    EXPECT_TRUE(window->waitFor("KeyRelease 0xffca state=0x0"));
    EXPECT_THAT(window->lines(), testing::Contains("KeyPress 0xffca state=0x0"));
    EXPECT_THAT(window->lines(), testing::Not(testing::Contains("KeyPress 0x1008ff81 state=0x0")));
}

} // namespace
} // namespace fw
