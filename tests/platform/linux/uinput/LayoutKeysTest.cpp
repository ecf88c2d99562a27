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

} // namespace
} // namespace fw
