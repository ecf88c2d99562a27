#pragma once

#include "platform/linux/keys/DesktopShortcut.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// GNOME's text for a chord, as its keybinding settings hold it and GNOME Shell grabs it: each modifier in
// angle brackets, then the name of the key's symbol ("<Super><Shift>a").

// The text GNOME writes for the symbol with those modifiers, in the order its settings list them
// ("<Control><Alt>Delete"); modifiers the program never binds are left out. None for a symbol without a name.
std::optional<std::string> gnomeAcceleratorText(std::uint32_t keysym, std::uint64_t flags);

// The chord a text names, as a chord named `name`: modifiers in either case and by any name GNOME takes for
// them ("<Primary>", "<Ctrl>", "<Mod4>"), the key by its symbol in either case, kept lower case. None for
// text that names no key or holds a modifier the program never binds (<Hyper>), and for "" and "disabled".
std::optional<DesktopShortcut> parseGnomeAccelerator(std::string_view accelerator, std::string name);

} // namespace fw
