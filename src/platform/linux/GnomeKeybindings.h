#pragma once

#include "platform/linux/keys/GnomeAcceleratorText.h"

#include <vector>

namespace fw {

// The chords GNOME's window manager and shell keep for their own shortcuts, as their settings hold them
// now; none where the schemas are not installed. On X11 the window manager grabs most of them on the focused
// window's frame, below the root where the program's grabs are, so a grab of the program's would take the
// key from GNOME without either side hearing of it.
std::vector<DesktopShortcut> gnomeKeybindings();

} // namespace fw
