#pragma once

#include <cstdint>
#include <string>

namespace fw {

// A chord the desktop keeps for a shortcut of its own: the symbol of its key (lower case, as the key's first
// level gives it) and the modifiers held with it, in the program's flag bits.
struct DesktopShortcut {
    std::uint32_t keysym = 0;
    std::uint64_t flags = 0;
    std::string name; // as the desktop's settings name it, for the log: "GNOME's shortcut toggle-maximized
                      // (<Alt>F10)"
    // Whether the desktop grabs the chord for the whole screen itself, where the server refuses another
    // program's grab of it for as long as the desktop holds it and so tells whether it still does: such a
    // chord is asked for all the same, and its name serves the log alone.
    bool grabbedOnRoot = false;
    bool operator==(const DesktopShortcut&) const = default;
};

} // namespace fw
