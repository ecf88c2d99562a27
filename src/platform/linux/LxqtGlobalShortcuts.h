#pragma once

#include "platform/linux/keys/DesktopShortcut.h"

#include <filesystem>
#include <vector>

namespace fw {

// The chords LXQt's shortcut daemon (lxqt-globalkeysd) keeps for the shortcuts of LXQt's Shortcut Keys
// settings and those its panel and other programs register, as globalkeyshortcuts.conf in LXQt's folder of
// the configuration folder lists them when this is asked: a group per shortcut, named by its key sequence
// with "+" written "%2B" and a number after a dot ("[Control%2BAlt%2BT.1]"), which tells what it does
// (Comment, Exec or path) and whether it is on (Enabled). The daemon grabs them for the whole screen and
// writes the file after each change; none where the file is missing.
std::vector<DesktopShortcut> lxqtGlobalShortcuts(const std::filesystem::path& configHome);

// The file itself, in that configuration folder.
std::filesystem::path lxqtGlobalShortcutsFile(const std::filesystem::path& configHome);

} // namespace fw
