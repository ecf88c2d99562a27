#pragma once

#include "app/settings/AccessFacts.h"

#include <vector>

namespace fw {

// What the settings window shows, read again from the program's state on every refresh. A switch the user
// flips is written here before its action runs, so it moves at once; the next refresh puts back the real
// state, so a change that did not take springs back. Main thread.
struct SettingsModel {
    bool engineEnabled = true;
    bool loginEnabled = false;
    bool axGranted = false;
    bool rawTouches = false;
    bool advanced = false;
    bool autoUpdates = true;
    // The updater can check on a schedule; without, its switch is not shown.
    bool autoUpdatesOffered = true;
    // What the program can observe and control on this desktop, and what would fix the rest.
    std::vector<AccessFact> desktop{};
    // "Grant…" would switch the compositor's channel on: it shows even once the rest is granted.
    bool channelToSwitchOn = false;

    bool operator==(const SettingsModel&) const = default;
};

} // namespace fw
