#pragma once

#include "platform/linux/keys/DesktopShortcut.h"
#include "support/PrivateXServer.h"

#include <string>
#include <vector>

namespace fw {

// What came of Alt+F10, the toggle-maximized shortcut of GNOME's window manager and of those derived from
// it, typed into a fresh window while a binding of the program's would swallow that chord.
struct ToggleMaximizeChordOutcome {
    std::string failure; // why the chord could not be typed; empty when it was
    bool maximized = false;
    bool fired = false; // the binding saw the chord
    std::vector<std::string> log;
};

// The input tap is told of the desktop's own shortcuts as given; the window manager of `server` answers
// the chord as it will. Waits up to five seconds each for the window to be maximised and for the binding.
ToggleMaximizeChordOutcome typeToggleMaximizeChord(const PrivateXServer& server,
                                                   std::vector<DesktopShortcut> desktopShortcuts);

} // namespace fw
