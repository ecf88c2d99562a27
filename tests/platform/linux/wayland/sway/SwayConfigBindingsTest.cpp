/*
 * Checks how sway's config text is turned into key bindings and how a key press is matched to one
 * of them. swayConfigBindings reads the config text, following include lines relative to a given
 * folder and substituting $variables. swayConfigFolder picks, from candidate config files, the
 * folder of the one whose contents equal that text. swayBindingOf takes the resulting bindings
 * with an xkbcommon keycode, modifier flags and a keyboard's symbols, and returns the binding that
 * holds the press, if any. Results are compared mostly through each binding's text, and sometimes
 * through its flags, keysym or keycode.
 */
#include "platform/linux/wayland/sway/SwayConfigBindings.h"

#include "platform/linux/keys/Keysyms.h"
#include "support/TemporaryFolder.h"
#include "support/UsKeysyms.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace fw {
namespace {

// Aliases for the flag bits as the bindings below come out: Mod4 reads as command, Mod1 as option,
// Ctrl or Control as control.
constexpr std::uint64_t shift = Keysyms::shiftFlag, control = Keysyms::controlFlag,
                        option = Keysyms::optionFlag, command = Keysyms::commandFlag;

// Collects each binding's text in order, so a whole result can be compared as one vector.
std::vector<std::string> textsOf(const std::vector<SwayConfigBinding>& bindings) {
    std::vector<std::string> texts;
    for (const auto& binding : bindings) {
        texts.push_back(binding.text);
    }
    return texts;
}

TEST(SwayConfigBindingsTest, TheDefaultModesKeyBindingsAreReadAsSwayReadsThem) {
    const std::string config = R"(# a person's config
set $mod Mod4
set $m Mod1
set $term foot
bindsym $mod+Return exec $term
bindsym --no-warn --to-code $m+$mod+q kill
bindcode Control+Shift+38 exec true
bindsym Ctrl+Alt+k \
    exec long
bindsym button3 kill
bindsym --whole-window $mod+button1 move
bindsym Mod5+x exec five
bindsym a+b exec two
mode "resize" {
    bindsym Escape mode "default"
}
mode --pango_markup default bindsym Ctrl+F5 exec f5
bindsym {
    Ctrl+F6 exec f6
}
)";
    // The expected list leaves out the two mouse-button lines, a+b and the binding inside mode
    // "resize". It keeps the lines after "mode --pango_markup default" and inside the braced
    // bindsym block. The backslash-continued line is joined with the next line's leading spaces
    // kept.
    const auto bindings = swayConfigBindings(config, {});
    EXPECT_EQ(textsOf(bindings),
              (std::vector<std::string>{
                  "bindsym Mod4+Return exec foot", "bindsym --no-warn --to-code Mod1+Mod4+q kill",
                  "bindcode Control+Shift+38 exec true", "bindsym Ctrl+Alt+k     exec long",
                  "bindsym Mod5+x exec five", "bindsym Ctrl+F5 exec f5", "bindsym Ctrl+F6 exec f6"}));
    // Checked first so the indexing below stays in range.
    ASSERT_EQ(bindings.size(), 7u);
    EXPECT_EQ(bindings[0].flags, command);
    EXPECT_EQ(bindings[0].keysym, XKB_KEY_Return);
    EXPECT_EQ(bindings[1].flags, command | option);
    EXPECT_EQ(bindings[1].keysym, XKB_KEY_q);
    EXPECT_EQ(bindings[2].flags, control | shift);
    EXPECT_EQ(bindings[2].keycode, 38u);
    // Index 4 is Mod5+x: Mod5 sets none of the four flags and is recorded as otherModifiers
    // instead.
    EXPECT_TRUE(bindings[4].otherModifiers);
}

TEST(SwayConfigBindingsTest, IncludedFilesAreReadFromTheFolderOfTheFileThatNamesThem) {
    const TemporaryFolder folder;
    // The two included files name each other, so following includes naively would loop; the
    // expected result below holds each binding once.
    folder.put("config.d/50-keys.conf", "bindsym $mod+d exec menu\ninclude ../more/*.conf\n");
    folder.put("more/keys.conf", "bindsym Ctrl+Alt+t exec term\ninclude ../config.d/50-keys.conf\n");
    folder.put("config", "set $mod Mod4\ninclude config.d/*\n");
    const std::string config = "set $mod Mod4\ninclude config.d/*\n";
    // The missing first candidate is passed over, and the folder of the candidate whose file holds
    // exactly this text is returned.
    EXPECT_EQ(swayConfigFolder(config, {folder / "missing/config", folder / "config"}), folder.path());
    // Text that no candidate file holds yields an empty path.
    EXPECT_EQ(swayConfigFolder(config + "# edited since\n", {folder / "config"}), "");
    // Each file once, as sway reads it.
    EXPECT_EQ(textsOf(swayConfigBindings(config, folder.path())),
              (std::vector<std::string>{"bindsym Mod4+d exec menu", "bindsym Ctrl+Alt+t exec term"}));
    // Variables are those set before, wherever: here $mod is none, and names no modifier.
    EXPECT_EQ(textsOf(swayConfigBindings("include " + (folder / "more/keys.conf").string(), {})),
              (std::vector<std::string>{"bindsym Ctrl+Alt+t exec term"}));
    // Without the folder of the config, a relative include names nothing.
    EXPECT_TRUE(swayConfigBindings(config, {}).empty());
}

TEST(SwayConfigBindingsTest, ABindingHoldsTheKeyItMatchesAsSwayMatchesAPress) {
    const auto bindings = swayConfigBindings("bindsym Mod4+Return exec foot\n"
                                             "bindsym Ctrl+exclam exec bang\n"
                                             "bindsym Ctrl+Shift+2 exec two\n"
                                             "bindcode Mod1+54 exec c\n"
                                             "bindsym Mod5+x exec five\n",
                                             {});
    const KeyboardSymbols us = usKeyboard();
    struct Case {
        const char* chord;
        std::uint32_t keycode;
        std::uint64_t flags;
        const char* holder; // none: no binding holds it
    };
    // Keycodes are xkbcommon's, matched against the US symbols: code 10 types 1 or ! with Shift,
    // so Ctrl+exclam holds Ctrl+Shift+10, while Ctrl+Shift+2 matches code 11 by its unshifted
    // symbol. A chord with a modifier the binding lacks, or one lacking a modifier it has, matches
    // nothing.
    const Case cases[] = {
        {"Super+Return", 36, command, "bindsym Mod4+Return exec foot"},
        {"Super+Shift+Return", 36, command | shift, nullptr},
        {"Return", 36, 0, nullptr},
        {"Ctrl+Shift+1 types Ctrl+!", 10, control | shift, "bindsym Ctrl+exclam exec bang"},
        {"Ctrl+1", 10, control, nullptr},
        {"Ctrl+Shift+2 by its unshifted symbol", 11, control | shift, "bindsym Ctrl+Shift+2 exec two"},
        {"Alt+C by its code", 54, option, "bindcode Mod1+54 exec c"},
        {"Alt+Shift+C", 54, option | shift, nullptr},
        {"X with no Mod5 of the program's", 53, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chord);
        // Returns a binding or nothing; only its text is compared, so each case names its holder
        // by the config line.
        const auto holder = swayBindingOf(bindings, c.keycode, c.flags, us);
        EXPECT_EQ(holder ? std::optional(holder->text) : std::nullopt,
                  c.holder ? std::optional(std::string(c.holder)) : std::nullopt);
    }
}

} // namespace
} // namespace fw
