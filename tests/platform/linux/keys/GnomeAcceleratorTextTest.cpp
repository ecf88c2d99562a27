#include "platform/linux/keys/GnomeAcceleratorText.h"

#include "platform/linux/keys/Keysyms.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace fw {
namespace {

constexpr std::uint64_t shift = Keysyms::shiftFlag, control = Keysyms::controlFlag, alt = Keysyms::optionFlag,
                        super = Keysyms::commandFlag;

// What the program asks GNOME Shell to grab must read back as the chord it was written for, and what GNOME's
// settings hold must be recognised when the program writes the same chord.
TEST(GnomeAcceleratorTextTest, ChordsAndTheirTextsRoundTrip) {
    const struct {
        std::uint32_t keysym;
        std::uint64_t flags;
        const char* text;
    } cases[] = {
        {XKB_KEY_a, shift | super, "<Shift><Super>a"},
        {XKB_KEY_Delete, control | alt, "<Control><Alt>Delete"},
        {XKB_KEY_Page_Up, control | alt | shift | super,
         "<Control><Alt><Shift><Super>Prior"}, // xkb's first name
        {XKB_KEY_F10, alt, "<Alt>F10"},
        {XKB_KEY_space, 0, "space"},
        {XKB_KEY_XF86AudioPlay, control, "<Control>XF86AudioPlay"},
        {XKB_KEY_eacute, super, "<Super>eacute"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gnomeAcceleratorText(c.keysym, c.flags), c.text);
        const auto read = parseGnomeAccelerator(c.text, "chord");
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, (DesktopShortcut{c.keysym, c.flags, "chord"}));
    }
}

// GNOME reads several names for one modifier, in either case; written again, each comes out as the one name
// GNOME writes.
TEST(GnomeAcceleratorTextTest, EveryNameOfAModifierIsWrittenAsGnomesOwn) {
    const struct {
        const char* read;
        const char* written;
    } cases[] = {
        {"<Primary>q", "<Control>q"},
        {"<Ctrl><Mod1>x", "<Control><Alt>x"},
        {"<ctl>Up", "<Control>Up"},
        {"<Mod4><SHIFT>H", "<Shift><Super>h"},
        {"<super><control>t", "<Control><Super>t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        const auto read = parseGnomeAccelerator(c.read, "chord");
        ASSERT_TRUE(read);
        EXPECT_EQ(gnomeAcceleratorText(read->keysym, read->flags), c.written);
    }
}

TEST(GnomeAcceleratorTextTest, WritesOnlyModifiersTheProgramBindsAndNoSymbolWithoutAName) {
    constexpr std::uint64_t capsLock = 0x10000;
    EXPECT_EQ(gnomeAcceleratorText(XKB_KEY_a, capsLock | control), "<Control>a");
    EXPECT_EQ(gnomeAcceleratorText(0x20000000, control), std::nullopt);
}

} // namespace
} // namespace fw
