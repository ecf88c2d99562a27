#include "platform/linux/evdev/EvdevInputDecoder.h"

#include "platform/linux/keys/Keysyms.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

constexpr std::uint64_t shift = Keysyms::shiftFlag, control = Keysyms::controlFlag,
                        option = Keysyms::optionFlag;
constexpr std::uint64_t keyboard = 0xD43;

input_event key(std::uint16_t code, int value, double at = 0) {
    input_event event{};
    event.input_event_sec = static_cast<long>(at);
    event.input_event_usec = static_cast<long>((at - static_cast<double>(event.input_event_sec)) * 1e6 + 0.5);
    event.type = EV_KEY;
    event.code = code;
    event.value = value;
    return event;
}

EvdevInputDecoder decoderFor(const KeyboardLayout& layout, double doubleClick = 0.5) {
    auto keymap = XkbKeymap::compile(layout);
    if (!keymap) {
        throw std::runtime_error(keymap.error());
    }
    return {std::move(*keymap), doubleClick};
}

// Keys held down first, then the key whose press is reported.
struct Case {
    const char* layout;
    std::vector<std::uint16_t> held;
    std::uint16_t pressed;
    std::optional<std::int64_t> keyCode; // none: not reported
    std::uint64_t flags = 0;
};

TEST(EvdevInputDecoderTest, KeysAreNamedByWhatTheyTypeInTheDesktopsLayout) {
    const Case cases[] = {
        {"us", {}, KEY_A, 0},
        {"de", {}, KEY_Y, 6}, // the German keyboard's Z sits where the US one has Y
        {"de", {}, KEY_Z, 16},
        {"fr", {}, KEY_Q, 0}, // AZERTY
        {"fr", {}, KEY_SEMICOLON, 46},
        {"us", {KEY_LEFTSHIFT}, KEY_1, 18, shift}, // the shifted symbol's key is its unshifted one
        {"de", {KEY_RIGHTSHIFT}, KEY_7, 26, shift},
        {"fr", {}, KEY_1, 18},          // "&" has no key of ours: its place's, as on X11
        {"de", {}, KEY_MINUS, 27},      // ß, where a US keyboard has the minus
        {"de", {}, KEY_SLASH, 44},      // the minus yields that code to ß and takes its own place's
        {"fr", {}, KEY_APOSTROPHE, 39}, // ù
        {"fr", {}, KEY_4, 21},          // the apostrophe, whose own place has ù
        {"us", {}, KEY_MINUS, 27},
        {"de", {KEY_RIGHTALT}, KEY_Q, 12}, // AltGr is no modifier of ours: q, not @
        {"us", {KEY_LEFTCTRL, KEY_LEFTALT}, KEY_M, 46, control | option},
        {"us", {KEY_RIGHTALT}, KEY_M, 46, option}, // the US right Alt is an Alt
        {"us", {}, KEY_F13, 105},                  // types XF86Tools: F13 by its place
        {"us", {}, KEY_F19, 80},                   // types nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.pressed));
        auto decoder = decoderFor({.layout = c.layout});
        for (const auto code : c.held) {
            decoder.decode(key(code, 1), keyboard);
        }
        const auto event = decoder.decode(key(c.pressed, 1), keyboard);
        ASSERT_EQ(event.has_value(), c.keyCode.has_value());
        if (event) {
            EXPECT_EQ(event->type, InputEventType::keyDown);
            EXPECT_EQ(event->keyCode, *c.keyCode);
            EXPECT_EQ(event->flags, c.flags);
            EXPECT_EQ(event->senderID, keyboard);
        }
    }
}

TEST(EvdevInputDecoderTest, ModifiersRepeatsAndMediaKeysAreReportedAsOnX11) {
    auto decoder = decoderFor({.layout = "us"});
    const auto ctrl = decoder.decode(key(KEY_LEFTCTRL, 1), keyboard);
    ASSERT_TRUE(ctrl);
    EXPECT_EQ(ctrl->type, InputEventType::flagsChanged);
    EXPECT_EQ(ctrl->keyCode, 59);
    EXPECT_EQ(ctrl->flags, control);
    const auto repeat = decoder.decode(key(KEY_X, 2), keyboard);
    ASSERT_TRUE(repeat);
    EXPECT_TRUE(repeat->autorepeat);
    EXPECT_EQ(repeat->keyCode, 7);
    const auto lifted = decoder.decode(key(KEY_LEFTCTRL, 0), keyboard);
    EXPECT_EQ(lifted->flags, 0u);
    const auto volume = decoder.decode(key(KEY_VOLUMEUP, 1), keyboard);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->type, InputEventType::systemDefined);
    EXPECT_EQ(volume->data1, 0 << 16 | 0x0A << 8);
    EXPECT_EQ(decoder.decode(key(KEY_A, 1), keyboard)->flags, 0u);

    // A keyboard unplugged with Shift down lets go of it.
    decoder.decode(key(KEY_LEFTSHIFT, 1), 7);
    EXPECT_EQ(decoder.decode(key(KEY_B, 1), keyboard)->flags, shift) << "modifiers count on every keyboard";
    decoder.forget(7);
    EXPECT_EQ(decoder.decode(key(KEY_B, 1), keyboard)->flags, 0u);
}

TEST(EvdevInputDecoderTest, ButtonsCountTheirClicksWithinTheDoubleClickTime) {
    auto decoder = decoderFor({.layout = "us"}, 0.4);
    const auto press = [&](std::uint16_t button, double at) {
        const auto event = decoder.decode(key(button, 1, at), 9);
        decoder.decode(key(button, 0, at + 0.05), 9);
        return event;
    };
    const auto first = press(BTN_LEFT, 10.0);
    EXPECT_EQ(first->type, InputEventType::leftMouseDown);
    EXPECT_EQ(first->clickState, 1);
    EXPECT_EQ(press(BTN_LEFT, 10.4)->clickState, 2) << "at the double-click time exactly";
    EXPECT_EQ(press(BTN_LEFT, 10.801)->clickState, 1) << "just beyond it";
    EXPECT_EQ(press(BTN_RIGHT, 10.9)->type, InputEventType::rightMouseDown);
    const auto side = press(BTN_SIDE, 11.0);
    EXPECT_EQ(side->type, InputEventType::otherMouseDown);
    EXPECT_EQ(side->buttonNumber, 3);
    EXPECT_EQ(decoder.decode(key(BTN_TOUCH, 1), 9), std::nullopt);
}

TEST(EvdevInputDecoderTest, ALayoutSwitchMadeWithTheKeyboardIsFollowed) {
    auto decoder = decoderFor({.layout = "us,de", .options = "grp:alt_shift_toggle"});
    EXPECT_EQ(decoder.decode(key(KEY_Y, 1), keyboard)->keyCode, 16);
    decoder.decode(key(KEY_Y, 0), keyboard);
    decoder.decode(key(KEY_LEFTALT, 1), keyboard);
    decoder.decode(key(KEY_LEFTSHIFT, 1), keyboard);
    decoder.decode(key(KEY_LEFTSHIFT, 0), keyboard);
    decoder.decode(key(KEY_LEFTALT, 0), keyboard);
    EXPECT_EQ(decoder.decode(key(KEY_Y, 1), keyboard)->keyCode, 6);

    decoder.setKeymap(*XkbKeymap::compile({.layout = "fr"}));
    EXPECT_EQ(decoder.decode(key(KEY_Q, 1), keyboard)->keyCode, 0) << "a layout chosen in the settings";
}

TEST(EvdevInputDecoderTest, AnUnknownLayoutDoesNotCompile) {
    const auto keymap = XkbKeymap::compile({.layout = "no-such-layout"});
    ASSERT_FALSE(keymap);
    EXPECT_NE(keymap.error().find("no-such-layout"), std::string::npos);
}

} // namespace
} // namespace fw
