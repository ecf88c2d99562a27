#include "platform/linux/LinuxDesktopCommands.h"

#include <cstdlib>

namespace fw {

DesktopSession DesktopSession::ofProcess() {
    const char* sessionId = std::getenv("XDG_SESSION_ID");
    return {desktopEnvironmentOfProcess(), sessionId ? sessionId : "", {}, {}};
}

LinuxDesktopCommands::LinuxDesktopCommands(ProcessLauncher& launcher, X11Display display,
                                           DesktopSession session)
    : kwinShowsDesktop_(!display && session.desktop.family == DesktopFamily::kde)
    , logind_(std::move(session.systemBus), std::move(session.sessionId))
    , shell_(std::move(session.desktop), std::move(session.sessionBus), launcher)
    , showingDesktop_(std::move(display)) {}

tl::expected<void, std::string> LinuxDesktopCommands::run(DesktopCommand command) {
    switch (command) {
    case DesktopCommand::missionControl:
        return shell_.toggleOverview();
    case DesktopCommand::appExpose:
        return shell_.showApplicationWindows();
    case DesktopCommand::showDesktop:
        return kwinShowsDesktop_ ? shell_.toggleShowDesktop() : showingDesktop_.toggle();
    case DesktopCommand::toggleDarkMode:
        return shell_.toggleDarkMode();
    case DesktopCommand::lockScreen:
        return logind_.lockSession();
    case DesktopCommand::sleep:
        return logind_.suspend();
    }
    return tl::unexpected(std::string("unknown command"));
}

} // namespace fw
