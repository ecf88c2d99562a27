#include "platform/linux/wayland/kwin/KdeKeys.h"

#include "platform/InputEvent.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/keys/XkbKeymap.h"

#include <gtest/gtest.h>
#include <span>

#define XK_MISCELLANY
#include <X11/XF86keysym.h>
#include <X11/keysymdef.h>

namespace fw {
namespace {

// Every layout of the compiled keyboard, plain and with Shift, as the program reads the desktop's.
KeyboardSymbols keyboardOf(const XkbKeymap& keymap) {
    const auto at = [&keymap](auto read, auto... layout) {
        return KeysymAt([&keymap, read, layout...](std::uint32_t keycode) {
            return (keymap.*read)(keycode - evdevOffset, layout...);
        });
    };
    std::vector<KeysymAt> layouts;
    std::vector<KeysymAt> shifted;
    for (std::uint32_t index = 0; index < keymap.layoutCount(); ++index) {
        layouts.push_back(at(&XkbKeymap::keysymIn, index));
        shifted.push_back(at(&XkbKeymap::shiftedKeysymIn, index));
    }
    return {at(&XkbKeymap::keysymAt), std::move(layouts),
            at(&XkbKeymap::shiftedKeysymIn, keymap.activeLayout()), std::move(shifted)};
}

// A press on a keyboard of these layouts with the one at `active` in use, and the key sequence it must be.
struct KeyboardCase {
    const char* layouts;
    std::uint32_t active;
    std::int64_t key;
    std::uint64_t flags;
    KdeKey sequence;
};

void expectSequences(std::span<const KeyboardCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.layouts << " " << c.active << " " << c.key << " " << c.flags);
        const auto keymap = XkbKeymap::compile({.layout = c.layouts, .active = c.active});
        ASSERT_TRUE(keymap) << keymap.error();
        EXPECT_EQ(kdeKeyOf({c.key, c.flags}, keyboardOf(*keymap)), c.sequence);
    }
}

// KWin reads the keys at the places of F13 ... F20 by what the layout types there, so the function key's own
// code would wait for a key no layout has; KWin's codes for XF86Launch5 ... 9 are Qt's Launch (7) ... (B).
TEST(KdeKeysTest, AFunctionKeyPastF12IsTheKeySequenceOfWhatTheLayoutTypesAtItsPlace) {
    // xkeyboard-config's evdev keymap at 191 ... 198, and F5 where it has it.
    const auto keysymAt = [](std::uint32_t keycode) -> std::uint32_t {
        const std::uint32_t places[] = {XF86XK_Tools,
                                        XF86XK_Launch5,
                                        XF86XK_Launch6,
                                        XF86XK_Launch7,
                                        XF86XK_Launch8,
                                        XF86XK_Launch9,
                                        0,
                                        XF86XK_AudioMicMute};
        if (keycode >= 191 && keycode <= 198) {
            return places[keycode - 191];
        }
        return keycode == 71 ? XK_F5 : 0;
    };
    struct Case {
        std::int64_t key;
        std::uint64_t flags;
        KdeKey sequence;
    };
    const Case cases[] = {
        {96, 0, {0x01000034, "F5"}},
        {105, 0, {0x010000f1, "Tools"}},
        {105, Keysyms::controlFlag | Keysyms::shiftFlag, {0x06000000 | 0x010000f1, "Ctrl+Shift+Tools"}},
        {107, 0, {0x010000a9, "Launch (7)"}},
        {79, 0, {0x010000ad, "Launch (B)"}},
        {80, 0, {0x01000042, "F19"}}, // nothing at its place
        {90, 0, {0x01000113, "Microphone Mute"}},
        // A media key keeps its own symbol: XF86LaunchA is Qt's Launch (C), two past XF86Launch8's Launch
        // (A).
        {kMediaKeyCodeBase + 13, 0, {0x010000ae, "Launch (C)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sequence.text);
        EXPECT_EQ(kdeKeyOf({c.key, c.flags}, KeysymAt(keysymAt)), c.sequence);
    }
}

// KWin reads a press by the symbol the layout types: a key the program reads by its place is the character
// the layout has there, in upper case as Qt writes it. A dead key has none: KWin composes it first.
TEST(KdeKeysTest, AKeyReadByItsPlaceIsTheKeySequenceOfWhatTheLayoutTypesThere) {
    struct Case {
        const char* layout;
        std::int64_t key;
        std::uint64_t flags;
        std::optional<KdeKey> sequence;
    };
    const Case cases[] = {
        {"us", 27, 0, KdeKey{'-', "-"}},
        {"us", 41, 0, KdeKey{';', ";"}},
        {"de", 27, 0, KdeKey{0xdf, "ß"}}, // ß has no capital of its own
        {"de", 27, Keysyms::controlFlag, KdeKey{0x04000000 | 0xdf, "Ctrl+ß"}},
        {"de", 41, 0, KdeKey{0xd6, "Ö"}},
        {"de", 44, 0, KdeKey{'-', "-"}},
        {"de", 30, 0, KdeKey{'+', "+"}},
        {"de", 24, 0, std::nullopt}, // dead_acute
        {"de", 50, 0, std::nullopt}, // dead_circumflex
        {"de", 6, 0, KdeKey{'Z', "Z"}},
        {"de", 36, 0, KdeKey{0x01000004, "Return"}},
        {"ru", 0, 0, KdeKey{0x424, "Ф"}}, // A's place, beyond Latin-1
        // A keyboard without a Latin layout keeps its own letter with a modifier too.
        {"ru", 0, Keysyms::controlFlag, KdeKey{0x04000000 | 0x424, "Ctrl+Ф"}},
        {"fr", 18, 0, KdeKey{'&', "&"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.layout << " " << c.key);
        const auto keymap = XkbKeymap::compile({.layout = c.layout});
        ASSERT_TRUE(keymap) << keymap.error();
        const auto keysymAt = [&](std::uint32_t keycode) { return keymap->keysymAt(keycode - 8); };
        EXPECT_EQ(kdeKeyOf({c.key, c.flags}, KeysymAt(keysymAt)), c.sequence);
    }
}

// With a modifier held, KWin reads a key that types no Latin character by what the first layout with one
// there types: the French or German letter beside a Russian layout, whichever layout is in use, unless a
// layout before that one types it at another key. As seen on KWin 5.27 with these layouts.
TEST(KdeKeysTest, AModifiedKeyWithoutALatinCharacterIsReadByTheFirstLayoutWithOneThere) {
    constexpr std::uint64_t control = Keysyms::controlFlag;
    constexpr int ctrl = 0x04000000;
    const KeyboardCase cases[] = {
        {"us,ru", 1, 0, control, {ctrl | 'A', "Ctrl+A"}},
        {"us,ru", 1, 47, control, {ctrl | '.', "Ctrl+."}}, // ю
        {"fr,ru", 1, 0, control, {ctrl | 'Q', "Ctrl+Q"}},  // ф at the US A's place, Q in French
        {"fr,ru", 1, 12, Keysyms::optionFlag, {0x08000000 | 'A', "Alt+A"}},
        {"fr,ru", 1, 0, Keysyms::shiftFlag, {0x02000000 | 'Q', "Shift+Q"}},
        {"fr,ru", 1, 46, control, {ctrl | ',', "Ctrl+,"}},
        {"fr,ru", 1, 41, control, {ctrl | 'M', "Ctrl+M"}},
        {"fr,ru", 1, 39, control, {ctrl | 0xd9, "Ctrl+Ù"}},
        {"fr,ru", 1, 33, control, {ctrl | 0x425, "Ctrl+Х"}}, // a dead key in French
        {"fr,ru", 1, 0, 0, {0x424, "Ф"}},
        {"fr,ru", 0, 0, control, {ctrl | 'A', "Ctrl+A"}}, // French in use: A is where it types a
        {"de,ru", 1, 16, control, {ctrl | 'Z', "Ctrl+Z"}},
        {"de,ru", 1, 41, control, {ctrl | 0xd6, "Ctrl+Ö"}},
        {"de,ru", 1, 27, control, {ctrl | '-', "Ctrl+-"}},   // Russian's own minus
        {"de,ru", 1, 50, control, {ctrl | 0x401, "Ctrl+Ё"}}, // a dead key in German
        {"ru,fr", 0, 0, control, {ctrl | 'Q', "Ctrl+Q"}},
        {"ru,fr", 0, 47, control, {ctrl | ':', "Ctrl+:"}},
        {"ru,us", 0, 43, control, {ctrl | ',', "Ctrl+,"}},
        {"ru,us", 0, 47, control, {ctrl | 0x42e, "Ctrl+Ю"}}, // the Russian "." is at the slash's place
        {"ru,us,fr", 0, 0, control, {ctrl | 'A', "Ctrl+A"}},
        {"ru,us,fr", 0, 47, control, {ctrl | 0x42e, "Ctrl+Ю"}},
        {"ru,us,fr", 2, 12, control, {ctrl | 'Q', "Ctrl+Q"}},
        {"cz,us", 0, 19, control, {ctrl | '2', "Ctrl+2"}},   // ě
        {"cz,us", 0, 41, control, {ctrl | 0x16e, "Ctrl+Ů"}}, // the Czech ";" is at the grave's place
    };
    expectSequences(cases);
}

// With Shift held on a key where Shift types more than its capital, KWin reads the character Shift types in
// the layout in use, without Shift, and with another modifier held too, a character out of Latin-1 by the
// first layout with one there when shifted. As seen on KWin 5.27 with these layouts.
TEST(KdeKeysTest, ShiftOnAKeyWhoseShiftedSymbolIsNoCapitalIsReadByThatSymbolWithoutShift) {
    constexpr std::uint64_t shift = Keysyms::shiftFlag, control = Keysyms::controlFlag;
    constexpr int ctrl = 0x04000000, shiftBit = 0x02000000;
    constexpr std::int64_t keyA = 0, key1 = 18, key2 = 19, key3 = 20, keyDot = 47, keySlash = 44,
                           keySpace = 49, keyGrave = 50;
    const KeyboardCase cases[] = {
        {"us", 0, key1, shift, {'!', "!"}},
        {"us", 0, key1, shift | control, {ctrl | '!', "Ctrl+!"}},
        {"us", 0, keySlash, shift, {'?', "?"}},
        {"us", 0, keyA, shift, {shiftBit | 'A', "Shift+A"}},
        {"us", 0, keySpace, shift | control, {ctrl | shiftBit | ' ', "Ctrl+Shift+Space"}},
        {"fr", 0, key1, shift, {'1', "1"}},                       // &
        {"fr", 0, key2, shift | control, {ctrl | '2', "Ctrl+2"}}, // é, a letter whose Shift is no capital
        {"us,ru", 1, key1, shift, {'!', "!"}},
        {"us,ru", 1, keyA, shift, {shiftBit | 'A', "Shift+A"}}, // ф
        {"us,ru", 1, keyDot, shift, {0x42e, "Ю"}},              // ю, at the US "."
        {"us,ru", 1, keyDot, shift | control, {ctrl | '>', "Ctrl+>"}},
        {"us,ru", 1, key3, shift, {0x2116, "№"}},
        {"us,ru", 1, key3, shift | control, {ctrl | '#', "Ctrl+#"}},
        {"us,ru", 1, keySlash, shift | control, {ctrl | ',', "Ctrl+,"}}, // the Russian "."
        {"fr,ru", 1, keyA, shift, {shiftBit | 'Q', "Shift+Q"}},
        {"fr,ru", 1, keyA, shift | control, {ctrl | shiftBit | 'Q', "Ctrl+Shift+Q"}},
        {"fr,ru", 1, keyDot, shift | control, {ctrl | '/', "Ctrl+/"}},
        {"fr,ru", 1, key3, shift | control, {ctrl | '3', "Ctrl+3"}},
        {"de,ru", 1, keyGrave, shift | control, {ctrl | 0xb0, "Ctrl+°"}}, // ё, a dead key in German
    };
    expectSequences(cases);
}

} // namespace
} // namespace fw
