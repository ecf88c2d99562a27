#pragma once

#include "platform/linux/keys/DesktopShortcut.h"

#include <filesystem>
#include <vector>

namespace fw {

// The chords KDE's shortcut daemon (kglobalaccel) keeps for the shortcuts of KWin, Plasma and the programs
// that register their own, as kglobalshortcutsrc in the configuration folder lists them when this is asked:
// under each program's group, an action's line holds the shortcuts in use, the default ones and its name,
// apart by commas; several shortcuts in use stand apart by tabs, and "none" is none. On X11 the daemon's
// grabs on the root do not keep the program's grab of the same chord from taking the key, and neither side
// hears of it; none where the file is missing. The daemon writes the file half a second after every change,
// whoever asked for it: KDE's Shortcuts settings, a program registering its own, a shortcut taken from
// another. Its bus signal of a change is meant only for the program whose shortcut another changed, and
// names that one action alone; the file tells every change.
std::vector<DesktopShortcut> kdeGlobalShortcuts(const std::filesystem::path& configHome);

// The file itself, in that configuration folder.
std::filesystem::path kdeGlobalShortcutsFile(const std::filesystem::path& configHome);

} // namespace fw
