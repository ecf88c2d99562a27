#include "platform/linux/LinuxPlatform.h"

#include "platform/linux/DesktopDoubleClick.h"
#include "platform/linux/SettingsFiles.h"

#include <fmt/format.h>

namespace fw {

namespace {

std::function<double()> desktopDoubleClick(const LinuxSession& session) {
    return [family = session.desktop.family, config = configHome()] {
        return desktopDoubleClickInterval(family, config);
    };
}

std::optional<EvdevInput> evdevInput(const LinuxSession& session) {
    if (!session.isWayland()) {
        return std::nullopt;
    }
    return EvdevInput{.layouts = KeyboardLayoutSource(session.desktop.family, {.configHome = configHome()}),
                      .doubleClickInterval = desktopDoubleClick(session)};
}

std::string sessionLine(const LinuxSession& session, const X11Display& display) {
    if (!session.isWayland()) {
        return fmt::format("Session: X11 ({}); every service goes through the X server",
                           display ? "display " + *display : display.error());
    }
    const std::string compositor = session.compositorName();
    return fmt::format("Session: Wayland on {}; keys and buttons are read from the input devices. Windows, "
                       "displays and the pointer have no Wayland service on {} yet, so window actions, "
                       "display lists and pointer moves answer as unavailable",
                       compositor, compositor);
}

} // namespace

LinuxPlatform::LinuxPlatform(EventLog& log, Executor& mainQueue, std::filesystem::path defaultsFile,
                             X11Display display, LinuxSession session)
    : session_(std::move(session))
    , display_(std::move(display))
    , displays_(log, display_)
    , accessibility_(log, display_, mainQueue, displays_)
    , workspace_(processLauncher_, log, display_)
    , pointer_(log, display_, displays_)
    , eventPoster_(log, display_, postedInput_)
    , permissions_(log, display_, session_.isWayland())
    , userDefaults_(std::move(defaultsFile), log)
    , systemPreferences_(log, display_,
                         session_.isWayland() ? desktopDoubleClick(session_)
                                              : LinuxSystemPreferences::DoubleClick())
    , multitouchSource_(log)
    , inputTap_(log, display_, postedInput_, evdevInput(session_))
    , desktopCommands_(processLauncher_, display_, DesktopSession::ofProcess()) {
    log.append(sessionLine(session_, display_));
}

} // namespace fw
