#include "platform/linux/keys/KeyPlaces.h"

#include "platform/InputEvent.h"

#include <gtest/gtest.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/XF86keysym.h>
#include <X11/keysymdef.h>

namespace fw {
namespace {

constexpr std::int64_t keyF13 = 105, keyF14 = 107, keyF18 = 79, keyF19 = 80, keyF20 = 90, keyHome = 115;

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

} // namespace
} // namespace fw
