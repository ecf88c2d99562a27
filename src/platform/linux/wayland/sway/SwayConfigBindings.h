#pragma once

#include "platform/linux/keys/KeyPlaces.h"
#include "platform/linux/keys/KeyboardLayout.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// A key binding of the default mode in the person's sway config, as sway reads it.
struct SwayConfigBinding {
    std::uint64_t flags = 0;              // its modifiers as the program's flags
    bool otherModifiers = false;          // it asks for a modifier the program never does (Mod3, Mod5, Lock)
    std::optional<std::uint32_t> keysym;  // bindsym: the symbol
    std::optional<std::uint32_t> keycode; // bindcode: xkbcommon's key code
    std::string text; // as written, its variables replaced: "bindsym Mod4+Return exec foot"
    bool operator==(const SwayConfigBinding&) const = default;
};

// The default mode's key bindings in sway's config text (what sway's IPC answers for its config), and in the
// files its include lines name, which sway's IPC leaves out: a relative one from the folder of the file that
// names it, folder for the text's own (none where empty). Variables (set $mod Mod4) are replaced, blocks
// (mode "resize" { … }, bindsym { … }) read as sway reads them, and the bindings of other modes and of mouse
// buttons left out. A file that cannot be read is passed over.
std::vector<SwayConfigBinding> swayConfigBindings(std::string_view text, const std::filesystem::path& folder);

// What sway's config text (and its include files, as above) sets for the keyboard of that identifier
// ("1:1:AT_Translated_Set_2_keyboard"): the rules, layouts, variants, model and options of its xkb_ lines,
// those for every input, for every keyboard and for it each outranking the one before, as in sway.
KeyboardLayout swayConfigKeyboard(std::string_view text, const std::filesystem::path& folder,
                                  std::string_view identifier);

// Where sway looks for its config, in its order: the folder of the one it read is that of relative include
// lines.
std::vector<std::filesystem::path> swayConfigPlaces();

// The folder of the config sway read: the first of the places sway looks for its config at (in its order)
// that holds that text; empty where none does.
std::filesystem::path swayConfigFolder(std::string_view text,
                                       const std::vector<std::filesystem::path>& places);

// The binding that holds the key (xkbcommon's code) with those modifiers in the layout keyboard, as sway
// matches a press: a bindcode by the code, a bindsym by what the key types, with or without Shift.
std::optional<SwayConfigBinding> swayBindingOf(const std::vector<SwayConfigBinding>& bindings,
                                               std::uint32_t keycode, std::uint64_t flags,
                                               const KeyboardSymbols& keyboard);

} // namespace fw
