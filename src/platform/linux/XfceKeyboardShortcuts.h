#pragma once

#include "platform/linux/keys/DesktopShortcut.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fw {

// The chords Xfce keeps for its shortcuts, as its settings daemon (xfconfd) holds them in the channel
// xfce4-keyboard-shortcuts when this is asked: its window manager's (xfwm4's, under /xfwm4) and those of
// the applications of Xfce's keyboard settings (xfsettingsd's, under /commands), each in GTK's accelerator
// form below /custom where its switch /custom/override is on, else below /default. xfwm4 and
// xfsettingsd grab them for the whole screen. None where the settings daemon cannot be reached on the
// session bus (at that address; empty: the user's own).
std::vector<DesktopShortcut> xfceKeyboardShortcuts(const std::string& sessionBus = {});

// Where the settings daemon in that configuration folder keeps the channel, which it writes after changes.
std::filesystem::path xfceKeyboardShortcutsFile(const std::filesystem::path& configHome);

} // namespace fw
