#include "platform/linux/uinput/LayoutKeys.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <linux/input.h>

namespace fw {
namespace {

// The keys that type symbols on the layout the system file names, followed when the file changes.
TEST(LayoutKeysTest, TheKeyOfASymbolFollowsTheDesktopsLayout) {
    const TemporaryFolder folder;
    const auto system = folder.put("keyboard", "XKBLAYOUT=\"us\"\n");
    LayoutKeys keys(KeyboardLayoutSource(DesktopFamily::other,
                                         {.configHome = folder.path() / "config", .systemKeyboard = system}));
    struct Case {
        std::uint32_t keysym;
        std::optional<std::uint16_t> us;
        std::optional<std::uint16_t> de;
    };
    const Case cases[] = {
        {'z', KEY_Z, KEY_Y},
        {'y', KEY_Y, KEY_Z},
        {0xffeb /* Super_L */, KEY_LEFTMETA, KEY_LEFTMETA},
        {0x1008ff13 /* XF86AudioRaiseVolume */, KEY_VOLUMEUP, KEY_VOLUMEUP},
        {0x00fc /* udiaeresis */, std::nullopt, KEY_LEFTBRACE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(keys.keyOf(c.keysym), c.us);
    }
    folder.put("keyboard", "XKBLAYOUT=\"de\"\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(keys.keyOf(c.keysym), c.de);
    }
}

// Posting a key code presses the key the input tap reads as that code, also where the layout names the key
// by a symbol the program has no name for.
TEST(LayoutKeysTest, TheKeyOfAKeyCodeIsTheOneTheTapReadsAsIt) {
    const TemporaryFolder folder;
    const auto system = folder.put("keyboard", "XKBLAYOUT=\"us\"\n");
    LayoutKeys keys(KeyboardLayoutSource(DesktopFamily::other,
                                         {.configHome = folder.path() / "config", .systemKeyboard = system}));
    struct Case {
        const char* layout;
        std::int64_t keyCode;
        std::optional<std::uint16_t> key;
    };
    const Case cases[] = {
        {"us", 6, KEY_Z},           {"de", 6, KEY_Y},
        {"us", 27, KEY_MINUS},      {"de", 27, KEY_MINUS},      // ß
        {"de", 44, KEY_SLASH},                                  // the German minus
        {"fr", 39, KEY_APOSTROPHE},                             // ù
        {"fr", 21, KEY_4},                                      // the apostrophe
        {"fr", 0, KEY_Q},           {"us", 0x7f, std::nullopt}, // no key here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.keyCode));
        folder.put("keyboard", std::string("XKBLAYOUT=\"") + c.layout + "\"\n");
        EXPECT_EQ(keys.keyOfKeyCode(c.keyCode), c.key);
    }
}

// The desktop's shortcuts are told the symbols of the layout in use, by xkbcommon's key codes.
TEST(LayoutKeysTest, TheSymbolsByKeyCodeFollowTheDesktopsLayout) {
    const TemporaryFolder folder;
    const auto system = folder.put("keyboard", "XKBLAYOUT=\"us\"\n");
    const auto keysymsNow = keysymsOfLayout(KeyboardLayoutSource(
        DesktopFamily::other, {.configHome = folder.path() / "config", .systemKeyboard = system}));
    const KeysymAt us = keysymsNow();
    EXPECT_EQ(us(KEY_Y + 8), std::uint32_t{'y'});
    EXPECT_EQ(us(KEY_F13 + 8), 0x1008ff81u); // XF86Tools
    EXPECT_EQ(us(KEY_F19 + 8), 0u);
    EXPECT_EQ(us(7), 0u);           // below the first key
    EXPECT_EQ(us(KEY_MAX + 9), 0u); // past the last
    folder.put("keyboard", "XKBLAYOUT=\"de\"\n");
    EXPECT_EQ(keysymsNow()(KEY_Y + 8), std::uint32_t{'z'});
    EXPECT_EQ(us(KEY_Y + 8), std::uint32_t{'y'}) << "symbols once handed out stay as they were read";
}

// KDE's shortcuts are told every layout of the keyboard too, in the desktop's order, beside the one in use.
TEST(LayoutKeysTest, TheKeyboardsLayoutsAreToldInTheDesktopsOrder) {
    const TemporaryFolder folder;
    const auto system = folder.put("keyboard", "XKBLAYOUT=\"fr,ru\"\n");
    const auto keyboardNow = keyboardOfLayout(KeyboardLayoutSource(
        DesktopFamily::other, {.configHome = folder.path() / "config", .systemKeyboard = system}));
    const KeyboardSymbols keyboard = keyboardNow();
    ASSERT_EQ(keyboard.layouts.size(), 2u);
    EXPECT_EQ(keyboard.active(KEY_A + 8), std::uint32_t{'q'});
    EXPECT_EQ(keyboard.layouts[0](KEY_A + 8), std::uint32_t{'q'});
    EXPECT_EQ(keyboard.layouts[1](KEY_A + 8), 0x6c6u); // Cyrillic_ef
    EXPECT_EQ(keyboard.layouts[1](KEY_MAX + 9), 0u);
    // And what each types with Shift held, which KDE reads Shift on a key by.
    ASSERT_EQ(keyboard.layoutsShifted.size(), 2u);
    EXPECT_EQ(keyboard.activeShifted(KEY_1 + 8), std::uint32_t{'1'});
    EXPECT_EQ(keyboard.layoutsShifted[0](KEY_A + 8), std::uint32_t{'Q'});
    EXPECT_EQ(keyboard.layoutsShifted[1](KEY_3 + 8), 0x6b0u); // numerosign
    folder.put("keyboard", "XKBLAYOUT=\"us\"\n");
    EXPECT_EQ(keyboardNow().layouts.size(), 1u);
    EXPECT_EQ(keyboard.layouts[1](KEY_A + 8), 0x6c6u) << "symbols once handed out stay as they were read";
}

} // namespace
} // namespace fw
