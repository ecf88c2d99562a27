#include "platform/linux/keys/KeyboardLayout.h"

#include "platform/linux/keys/KeyboardLayoutSource.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(KeyboardLayoutTest, GnomesActiveSourceIsTheMostRecentlyUsedOneStillListed) {
    const std::vector<InputSource> sources{{"xkb", "us"}, {"ibus", "anthy"}, {"xkb", "de+nodeadkeys"}};
    struct Case {
        std::vector<InputSource> recent;
        unsigned current;
        std::optional<KeyboardLayout> expected;
    };
    const Case cases[] = {
        {{{"xkb", "de+nodeadkeys"}, {"xkb", "us"}},
         0,
         KeyboardLayout{.layout = "de", .variant = "nodeadkeys"}},
        {{{"xkb", "fr"}, {"ibus", "anthy"}, {"xkb", "us"}}, 2, KeyboardLayout{.layout = "us"}}, // fr is gone
        {{}, 2, KeyboardLayout{.layout = "de", .variant = "nodeadkeys"}},                       // `current`
        {{}, 1, KeyboardLayout{.layout = "us"}}, // an input method is not a layout
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(layoutOfInputSources(sources, c.recent, c.current, {}), c.expected);
    }
    EXPECT_EQ(layoutOfInputSources({{"xkb", "us"}}, {}, 0, {"ctrl:nocaps", "compose:ralt"})->options,
              "ctrl:nocaps,compose:ralt");
    EXPECT_EQ(layoutOfInputSources({{"ibus", "anthy"}}, {}, 0, {}), std::nullopt);
}

TEST(KeyboardLayoutTest, KdeAndTheSystemFileAreRead) {
    EXPECT_EQ(layoutOfKxkbrc(
                  "[Layout]\nDisplayNames=,\nLayoutList=us,de\nModel=pc104\nOptions=grp:alt_shift_toggle\n"
                  "Use=true\nVariantList=,nodeadkeys\n"),
              (KeyboardLayout{.model = "pc104",
                              .layout = "us,de",
                              .variant = ",nodeadkeys",
                              .options = "grp:alt_shift_toggle"}));
    EXPECT_EQ(layoutOfKxkbrc("[Layout]\nLayoutList=de\nUse=false\n"), std::nullopt) << "KDE leaves it alone";
    EXPECT_EQ(layoutOfKxkbrc("[Other]\nLayoutList=de\n"), std::nullopt);
    EXPECT_EQ(layoutOfDefaultKeyboard("# KEYBOARD CONFIGURATION FILE\nXKBMODEL=\"pc105\"\nXKBLAYOUT=\"fr\"\n"
                                      "XKBVARIANT=\"\"\nXKBOPTIONS=\"\"\n\nBACKSPACE=\"guess\"\n"),
              (KeyboardLayout{.model = "pc105", .layout = "fr"}));
    EXPECT_EQ(layoutOfDefaultKeyboard("XKBMODEL=pc105\n"), std::nullopt);
}

TEST(KeyboardLayoutTest, TheSourceFallsBackFromTheDesktopToTheSystemFileToXkbsDefault) {
    TemporaryFolder folder;
    const auto system = folder.put("default/keyboard", "XKBLAYOUT=\"de\"\n");
    const KeyboardLayoutSource kde(DesktopFamily::kde,
                                   {.configHome = folder / "config", .systemKeyboard = system});
    EXPECT_EQ(kde.read().layout.layout, "de") << "no kxkbrc yet";
    folder.put("config/kxkbrc", "[Layout]\nLayoutList=fr\nUse=true\n");
    EXPECT_EQ(kde.read().layout.layout, "fr");
    EXPECT_EQ(kde.read().from, "KDE's keyboard settings");
    const KeyboardLayoutSource other(DesktopFamily::other,
                                     {.configHome = folder / "config", .systemKeyboard = folder / "none"});
    EXPECT_EQ(other.read().layout, KeyboardLayout{});
}

} // namespace
} // namespace fw
