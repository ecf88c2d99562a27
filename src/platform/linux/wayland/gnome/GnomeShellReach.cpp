#include "platform/linux/wayland/gnome/GnomeShellReach.h"

namespace fw {

GnomeShellReach reachOfFailure(std::string_view failure) {
    // sd-bus's words for a call whose time ran out, waited for on the bus service's thread and on a
    // connection of the caller's own, and the bus service's own when even sd-bus did not tell in time.
    for (const std::string_view timedOut : {"Method call timed out", "Connection timed out", "no answer"}) {
        if (failure == timedOut) {
            return GnomeShellReach::late;
        }
    }
    return GnomeShellReach::off;
}

} // namespace fw
