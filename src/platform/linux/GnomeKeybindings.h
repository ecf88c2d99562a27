#pragma once

#include "platform/linux/GnomeSettings.h"
#include "platform/linux/keys/GnomeAcceleratorText.h"

#include <functional>
#include <memory>
#include <vector>

namespace fw {

// The chords GNOME's window manager and shell keep for their own shortcuts, as their settings hold them
// now; none where the schemas are not installed. On X11 the window manager grabs most of them on the focused
// window's frame, below the root where the program's grabs are, so a grab of the program's would take the
// key from GNOME without either side hearing of it.
std::vector<DesktopShortcut> gnomeKeybindings();

// The same for Cinnamon, whose window manager (muffin) grabs alike and whose settings keep GNOME's form
// under schemas of its own (window manager, Cinnamon's own and its media keys).
std::vector<DesktopShortcut> cinnamonKeybindings();

// The chords MATE's window manager (marco) keeps for its own shortcuts, as its settings hold them now. It
// grabs its window shortcuts (maximise, tile to a side, ...) on the focused window's frame, as GNOME's does,
// and the rest on the root, where whichever grab was made last takes the key.
std::vector<DesktopShortcut> mateKeybindings();

// Tells `changed` of GNOME's shortcuts as they are once the watch is in force, before it is returned, and
// again each time the person changes them, on the watch's own thread, until it goes. None where GNOME's
// settings cannot be read or none of its keybinding schemas is installed.
std::unique_ptr<GnomeSettings::Watch>
watchGnomeKeybindings(std::function<void(std::vector<DesktopShortcut>)> changed);

// The same for Cinnamon's.
std::unique_ptr<GnomeSettings::Watch>
watchCinnamonKeybindings(std::function<void(std::vector<DesktopShortcut>)> changed);

// The same for MATE's.
std::unique_ptr<GnomeSettings::Watch>
watchMateKeybindings(std::function<void(std::vector<DesktopShortcut>)> changed);

} // namespace fw
