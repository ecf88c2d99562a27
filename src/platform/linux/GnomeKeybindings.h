#pragma once

#include "platform/linux/GnomeSettings.h"
#include "platform/linux/dbus/DesktopEnvironment.h"
#include "platform/linux/keys/GnomeAcceleratorText.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fw {

// The desktops whose window manager keeps its shortcuts in GSettings, in GNOME's accelerator form. On X11
// each grabs most of them on the focused window's frame, below the root where the program's grabs are, so a
// grab of the program's would take the key from the desktop without either side hearing of it. GNOME's
// window manager and shell, Cinnamon's (muffin, which came from it, under schemas of its own: window
// manager, Cinnamon's own and its media keys) and MATE's (marco, one accelerator per shortcut; it grabs
// the rest on the root, where whichever grab was made last takes the key). MATE's settings daemon keeps its
// system and media keys (lock screen, log out, volume) there too, and grabs them on the root for the whole
// screen, where the server refuses another program's grab: their names serve the log.
enum class KeybindingDesktop { gnome, cinnamon, mate };

// The one the session runs, if any.
std::optional<KeybindingDesktop> keybindingDesktop(const DesktopEnvironment& desktop);

// The chords the desktop keeps for its own shortcuts, as its settings hold them now; none where its schemas
// are not installed.
std::vector<DesktopShortcut> desktopKeybindings(KeybindingDesktop desktop);

// Tells `changed` of the desktop's shortcuts as they are once the watch is in force, before it is returned,
// and again each time the person changes them (on MATE a second after, once its settings daemon followed),
// on the watch's own thread, until it goes. None where the desktop's settings cannot be read or none of its
// keybinding schemas is installed.
std::unique_ptr<GnomeSettings::Watch>
watchDesktopKeybindings(KeybindingDesktop desktop, std::function<void(std::vector<DesktopShortcut>)> changed);

} // namespace fw
