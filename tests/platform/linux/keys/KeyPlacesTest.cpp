#include "platform/linux/keys/KeyPlaces.h"

#include "platform/InputEvent.h"
#include "platform/linux/keys/XkbKeymap.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/XF86keysym.h>
#include <X11/keysymdef.h>

namespace fw {
namespace {

constexpr std::int64_t keyF5 = 96, keyF13 = 105, keyF14 = 107, keyF18 = 79, keyF19 = 80, keyF20 = 90,
                       keyHome = 115, keyY = 16;

TEST(KeyPlacesTest, TheFunctionKeysPastF12AreReadAtTheirPlacesWhateverUnnamedSymbolTheyType) {
    struct Case {
        std::uint32_t keycode;
        std::uint32_t keysym;
        std::optional<std::int64_t> key;
    };
    const Case cases[] = {
        {191, XF86XK_Tools, keyF13}, // xkeyboard-config's evdev keymap
        {192, XF86XK_Launch5, keyF14},
        {196, XF86XK_Launch9, keyF18},
        {197, 0, keyF19},                   // no symbol at all
        {198, XF86XK_AudioMicMute, keyF20}, // a symbol the program has no name for either
        {191, XK_F13, keyF13},              // a layout that puts F13 there
        {191, XK_F14, keyF14},              // a named symbol is its key wherever it sits
        {193, XK_Home, keyHome},
        {193, XF86XK_AudioPlay, kMediaKeyCodeBase + 16}, // a media key stays one
        {190, XF86XK_Tools, std::nullopt},               // the neighbours are no function keys
        {190, 0, std::nullopt},
        {199, XF86XK_TouchpadToggle, std::nullopt},
        {199, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.keycode << " " << std::hex << c.keysym);
        // One key of the keyboard types the case's symbol; every other key types none.
        const auto keysymAt = [&](std::uint32_t keycode) { return keycode == c.keycode ? c.keysym : 0; };
        EXPECT_EQ(keyCodeAtPlace(c.keycode, keysymAt), c.key);
    }
}

// The desktop's shortcuts know a key by the symbol its layout types: F13 ... F20 by what is at their places
// where the program reads them there, every other key by its own symbol wherever the layout puts it.
TEST(KeyPlacesTest, TheDesktopKnowsAFunctionKeyPastF12ByWhatTheLayoutTypesAtItsPlace) {
    struct Case {
        const char* name;
        std::int64_t key;
        std::uint32_t keycode; // where the layout types the case's symbol
        std::uint32_t keysym;
        std::optional<std::uint32_t> known;
    };
    const Case cases[] = {
        {"F13 at its place", keyF13, 191, XF86XK_Tools, XF86XK_Tools},
        {"F14 at its place", keyF14, 192, XF86XK_Launch5, XF86XK_Launch5},
        {"F20 at its place", keyF20, 198, XF86XK_AudioMicMute, XF86XK_AudioMicMute},
        {"a layout that has F13", keyF13, 191, XK_F13, XK_F13},
        {"F19's place types nothing", keyF19, 197, 0, XK_F19},
        {"F14's place is another key", keyF14, 192, XK_Home, XK_F14},
        {"F14's place is a media key", keyF14, 192, XF86XK_AudioPlay, XK_F14},
        {"F12 and below keep their own", keyF5, 71, XF86XK_Tools, XK_F5},
        {"a letter keeps its own", keyY, 29, XK_z, XK_y},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto keysymAt = [&](std::uint32_t keycode) { return keycode == c.keycode ? c.keysym : 0; };
        EXPECT_EQ(keysymOfKeyAtPlace(c.key, keysymAt), c.known);
    }
}

// On a layout whose keys type other symbols than a US keyboard's, the desktop knows a key the program reads
// by its place by what the layout types there, and a key the layout has elsewhere by its own symbol, which
// the layout types at the key the program reads as it.
TEST(KeyPlacesTest, TheDesktopKnowsAKeyOfAnotherLayoutByWhatItTypesWhereTheProgramReadsTheKey) {
    struct Case {
        const char* layout;
        std::int64_t key;
        const char* known;
    };
    const Case cases[] = {
        {"us", 27, "minus"},
        {"us", 12, "q"},
        {"us", 105, "XF86Tools"},
        {"de", 27, "ssharp"},          // at the minus's place; the German minus is elsewhere
        {"de", 44, "minus"},           // at the slash's place
        {"de", 24, "dead_acute"},      // a dead key at the equals sign's place
        {"de", 50, "dead_circumflex"}, // at the grave accent's place
        {"de", 33, "udiaeresis"},
        {"de", 30, "plus"},
        {"de", 41, "odiaeresis"},
        {"de", 39, "adiaeresis"},
        {"de", 42, "numbersign"},
        {"de", 10, "less"},
        {"de", 6, "z"}, // the letters go by themselves, wherever the layout puts them
        {"de", 16, "y"},
        {"de", 18, "1"},
        {"de", 43, "comma"},
        {"de", 105, "XF86Tools"},
        {"de", 36, "Return"}, // keys every layout has keep their own
        {"de", 96, "F5"},
        {"de", 115, "Home"},
        {"fr", 18, "ampersand"}, // AZERTY's digits are shifted
        {"fr", 19, "eacute"},
        {"fr", 22, "minus"},
        {"fr", 27, "parenright"},
        {"fr", 12, "q"},
        {"fr", 46, "m"},
        {"fr", 41, "semicolon"},
        {"fr", 47, "colon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.layout << " " << c.key);
        const auto keymap = XkbKeymap::compile({.layout = c.layout});
        ASSERT_TRUE(keymap) << keymap.error();
        const auto keysymAt = [&](std::uint32_t keycode) { return keymap->keysymAt(keycode - 8); };
        const auto known = keysymOfKeyAtPlace(c.key, keysymAt);
        ASSERT_TRUE(known);
        char name[64] = {};
        xkb_keysym_get_name(*known, name, sizeof name);
        EXPECT_STREQ(name, c.known);
        // The desktop's shortcut takes the keys that type the symbol: the program reads one of them as the
        // case's key.
        bool readAsTheKey = false;
        for (std::uint32_t evdev = 1; evdev < 256; ++evdev) {
            readAsTheKey =
                readAsTheKey || (keymap->keysymAt(evdev) == *known && keymap->keyCodeAt(evdev) == c.key);
        }
        EXPECT_TRUE(readAsTheKey);
    }
}

} // namespace
} // namespace fw
