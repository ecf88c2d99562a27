/*
 * Turns each desktop command into the name the activity log shows; every enumerator has its own
 * case.
 */
#include "platform/DesktopCommands.h"

namespace fw {

std::string_view displayName(DesktopCommand command) {
    switch (command) {
    case DesktopCommand::missionControl:
        return "Overview";
    case DesktopCommand::appExpose:
        return "App windows";
    case DesktopCommand::showDesktop:
        return "Show desktop";
    case DesktopCommand::toggleDarkMode:
        return "Toggle dark mode";
    case DesktopCommand::lockScreen:
        return "Lock screen";
    case DesktopCommand::sleep:
        return "Sleep";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Desktop command";
}

} // namespace fw
