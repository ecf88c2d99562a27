#pragma once

#include "platform/linux/dbus/SdBus.h"

namespace fw {

// How far Fernwright's GNOME Shell extension is reached.
enum class GnomeShellReach {
    answers, // the extension answers
    off,  // GNOME Shell answers, but the extension is not loaded, switched off, or not the program's to use
    late, // GNOME Shell let the call's time run out: busy with its start, or on a loaded machine
};

// What a failed call to GNOME Shell shows, from its D-Bus error: a call whose time ran out leaves it open
// (late); the extension's own failure at the work asked shows it there (answers); any other reply is GNOME
// Shell's word that it is not (off).
GnomeShellReach reachOfFailure(const DbusFailure& failure);

// Whether the extension itself failed at the work asked (it threw): it is loaded and answers.
bool failedInExtension(const DbusFailure& failure);

} // namespace fw
