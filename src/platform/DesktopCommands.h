#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace fw {

// The desktop's own commands, which the desktop carries out itself rather than the program by posting input.
enum class DesktopCommand {
    missionControl, // the overview of every window
    appExpose,      // the windows of the frontmost application
    showDesktop,    // windows out of the way, or back
    toggleDarkMode,
    lockScreen,
    sleep,
};

// How the activity log names the command: "Overview", "Lock screen".
std::string_view displayName(DesktopCommand command);

// Asks the running desktop to carry out one of its commands. Main thread; the call may wait a moment for the
// desktop's answer.
class DesktopCommands {
public:
    virtual ~DesktopCommands() = default;
    // Nothing when the desktop took the command; otherwise why it cannot, as a sentence for the log.
    virtual tl::expected<void, std::string> run(DesktopCommand command) = 0;
    // Whether the desktop has an application switcher of its own, which the program's posted Command-Tab
    // opens. Where it has none (i3), those keys would reach the focused window instead.
    virtual bool hasApplicationSwitcher() { return true; }
    // Where the desktop has no switcher: the application used before the frontmost one to the front.
    // Nothing when it came; otherwise why not, as a sentence for the log.
    virtual tl::expected<void, std::string> switchToPreviousApplication() {
        return tl::unexpected(std::string("the desktop switches applications with its own switcher"));
    }
};

} // namespace fw
