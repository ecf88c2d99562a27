#include "platform/linux/LinuxPlatform.h"

#include "platform/linux/DesktopDoubleClick.h"
#include "platform/linux/SettingsFiles.h"
#include "platform/linux/evdev/InputDevices.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

namespace {

std::function<double()> desktopDoubleClick(const LinuxSession& session) {
    return [family = session.desktop.family, config = configHome()] {
        return desktopDoubleClickInterval(family, config);
    };
}

KeyboardLayoutSource keyboardLayouts(const LinuxSession& session) {
    return KeyboardLayoutSource(session.desktop.family, {.configHome = configHome()});
}

// The taps of a Wayland session take keys and buttons from the desktop through the program's own devices.
std::optional<EvdevInput> evdevInput(const LinuxSession& session, UinputRoute* route) {
    if (!session.isWayland()) {
        return std::nullopt;
    }
    EvdevInput input{.layouts = keyboardLayouts(session), .doubleClickInterval = desktopDoubleClick(session)};
    if (route) {
        input.relay = [route] { return route->makeRelay(); };
        input.releaseRelayGrabs = [route](bool released) { route->setReleased(released); };
    }
    return input;
}

std::unique_ptr<UinputRoute> uinputRoute(EventLog& log, const LinuxSession& session) {
    return session.isWayland() && uinputWritable() ? UinputRoute::open(log) : nullptr;
}

// The desktop's whole layout: the bounds of every display together.
std::optional<Rect> layoutOf(const Displays& displays) {
    std::optional<Rect> layout;
    for (const DisplayId display : displays.activeDisplays()) {
        const auto bounds = displays.bounds(display);
        if (!bounds) {
            continue;
        }
        if (!layout) {
            layout = *bounds;
            continue;
        }
        const double minX = std::min(layout->minX(), bounds->minX());
        const double minY = std::min(layout->minY(), bounds->minY());
        layout = Rect(minX, minY, std::max(layout->maxX(), bounds->maxX()) - minX,
                      std::max(layout->maxY(), bounds->maxY()) - minY);
    }
    return layout;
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
    , uinput_(uinputRoute(log, session_))
    , inputTap_(log, display_, postedInput_, evdevInput(session_, uinput_.get()))
    , desktopCommands_(processLauncher_, display_, DesktopSession::ofProcess()) {
    log.append(sessionLine(session_, display_));
    if (uinput_) {
        layoutKeys_.emplace(keyboardLayouts(session_));
        uinputPoster_.emplace(UinputEventPoster::Parts{
            .log = log,
            .relay = uinput_->relay(),
            .pointer = uinput_->pointer(),
            .keyOfKeysym = [this](std::uint32_t keysym) { return layoutKeys_->keyOf(keysym); },
            .keyOfKeyCode = [this](std::int64_t keyCode) { return layoutKeys_->keyOfKeyCode(keyCode); },
            .layout = [this] { return layoutOf(displays_); },
            .heldElsewhere = [this] { return uinput_->heldElsewhere(); }});
    }
}

} // namespace fw
