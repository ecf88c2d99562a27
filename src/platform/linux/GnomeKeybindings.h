#pragma once

#include "platform/linux/keys/DesktopShortcut.h"

#include <optional>
#include <string_view>
#include <vector>

namespace fw {

// GNOME's (and MATE's) accelerator text ("<Super>Up", "<Primary><Alt>Delete") as a chord named `name`; none
// for text that names no key or holds a modifier the program never binds (<Hyper>), and for "" and
// "disabled".
std::optional<DesktopShortcut> parseGnomeAccelerator(std::string_view accelerator, std::string name);

// The chords GNOME's window manager and shell keep for their own shortcuts, as their settings hold them
// now; none where the schemas are not installed. On X11 the window manager grabs most of them on the focused
// window's frame, below the root where the program's grabs are, so a grab of the program's would take the
// key from GNOME without either side hearing of it.
std::vector<DesktopShortcut> gnomeKeybindings();

// The chords MATE's window manager (marco) keeps for its own shortcuts, as its settings hold them now. It
// grabs its window shortcuts (maximise, tile to a side, ...) on the focused window's frame, as GNOME's does,
// and the rest on the root, where whichever grab was made last takes the key.
std::vector<DesktopShortcut> mateKeybindings();

} // namespace fw
