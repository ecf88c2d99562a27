#include "platform/linux/keys/KeyPlaces.h"

#include "platform/InputEvent.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace fw
