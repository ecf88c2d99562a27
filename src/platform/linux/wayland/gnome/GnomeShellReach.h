#pragma once

#include <string_view>

namespace fw {

// How far Fernwright's GNOME Shell extension is reached.
enum class GnomeShellReach {
    answers, // the extension answers
    off,  // GNOME Shell answers, but the extension is not loaded, switched off, or not the program's to use
    late, // GNOME Shell let the call's time run out: busy with its start, or on a loaded machine
};

// What a failed call to GNOME Shell shows, from its failure in the bus's words: a reply of any kind is
// GNOME Shell's word (off); only a call whose time ran out leaves it open (late).
GnomeShellReach reachOfFailure(std::string_view failure);

} // namespace fw
