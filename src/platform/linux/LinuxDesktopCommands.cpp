/*
 * Sends desktop commands to the service that can carry them out. Lock and sleep go to logind,
 * while the overview, application windows and dark mode go to the desktop shell. Show desktop goes
 * to KWin's shortcut on Plasma without an X display, else to minimising through the compositor
 * when one was given, else to the X window manager. The previous application goes through i3.
 */
#include "platform/linux/LinuxDesktopCommands.h"

#include <cstdlib>

namespace fw {

DesktopSession DesktopSession::ofProcess() {
    const char* sessionId = std::getenv("XDG_SESSION_ID");
    // An unset $XDG_SESSION_ID becomes empty; both bus fields are left empty.
    return {desktopEnvironmentOfProcess(), sessionId ? sessionId : "", {}, {}};
}

// KWin's shortcut is chosen only when no X display was given and the desktop is KDE.
LinuxDesktopCommands::LinuxDesktopCommands(ProcessLauncher& launcher, X11Display display,
                                           DesktopSession session, CompositorWindows* minimizing,
                                           WindowManagerSource windowManager)
    : kwinShowsDesktop_(!display && session.desktop.family == DesktopFamily::kde)
    , logind_(std::move(session.systemBus), std::move(session.sessionId))
    , shell_(std::move(session.desktop), std::move(session.sessionBus), launcher)
    , showingDesktop_(std::move(display))
    , i3PreviousApplication_(std::move(windowManager)) {
    if (minimizing) {
        minimizedDesktop_.emplace(*minimizing);
    }
}

tl::expected<void, std::string> LinuxDesktopCommands::run(DesktopCommand command) {
    switch (command) {
    case DesktopCommand::missionControl:
        return shell_.toggleOverview();
    case DesktopCommand::appExpose:
        return shell_.showApplicationWindows();
    case DesktopCommand::showDesktop:
        if (kwinShowsDesktop_) {
            return shell_.toggleShowDesktop();
        }
        return minimizedDesktop_ ? minimizedDesktop_->toggle() : showingDesktop_.toggle();
    case DesktopCommand::toggleDarkMode:
        return shell_.toggleDarkMode();
    case DesktopCommand::lockScreen:
        return logind_.lockSession();
    case DesktopCommand::sleep:
        return logind_.suspend();
    }
    // This is reached only by a command value outside the listed cases.
    return tl::unexpected(std::string("unknown command"));
}

// Reports a switcher exactly when i3PreviousApplication does not apply.
bool LinuxDesktopCommands::hasApplicationSwitcher() {
    return !i3PreviousApplication_.applies();
}

tl::expected<void, std::string> LinuxDesktopCommands::switchToPreviousApplication() {
    return i3PreviousApplication_.focus();
}

} // namespace fw
