#include "platform/linux/wayland/gnome/GnomeShellReach.h"

#include <cerrno>
#include <string_view>

namespace fw {

GnomeShellReach reachOfFailure(const DbusFailure& failure) {
    // sd-bus's names for a call whose time ran out, waited for on the bus service's thread and on a
    // connection of the caller's own; the bus service names its own give-up as sd-bus does.
    for (const std::string_view timedOut : {SD_BUS_ERROR_NO_REPLY, SD_BUS_ERROR_TIMEOUT}) {
        if (failure.name == timedOut) {
            return GnomeShellReach::late;
        }
    }
    if (failure.name.empty() && failure.message == dbusErrnoText(-ETIMEDOUT)) {
        return GnomeShellReach::late;
    }
    return failedInExtension(failure) ? GnomeShellReach::answers : GnomeShellReach::off;
}

bool failedInExtension(const DbusFailure& failure) {
    // The extension's name for what it could not do, and the one GNOME Shell's JavaScript gives an error
    // thrown past it.
    return failure.name == "org.fernwright.Fernwright.Shell.Error.NotDone" ||
           failure.name.starts_with("org.gnome.gjs.JSError.");
}

} // namespace fw
