#pragma once

#include "platform/linux/dbus/DesktopEnvironment.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

// Which display server the login session runs and, on Wayland, which compositor: what decides the
// services the program uses. XWayland counts as Wayland, since an X connection there reaches only X clients.
struct LinuxSession {
    enum class Kind { x11, wayland };
    enum class Compositor { kwin, gnomeShell, sway, other };

    Kind kind = Kind::x11;
    Compositor compositor = Compositor::other; // on Wayland; on X11 KWin where it is the window manager
    DesktopEnvironment desktop{};
    std::string swaySocket{}; // on sway: its IPC socket, as $SWAYSOCK names it
    bool operator==(const LinuxSession&) const = default;

    // Whether a name is owned on the session bus.
    using BusNameOwned = std::function<bool(std::string_view name)>;

    // Wayland when WAYLAND_DISPLAY is set or XDG_SESSION_TYPE says so; the compositor by its name on the
    // session bus (KWin's, GNOME Shell's), else by the desktop the session names, else by $SWAYSOCK. On
    // X11 only KWin is told, by its name on the bus.
    static LinuxSession detect(const EnvironmentVariable& variable, const BusNameOwned& owned);
    // This process's session, asking its session bus.
    static LinuxSession ofProcess();

    bool isWayland() const { return kind == Kind::wayland; }
    // "KWin", "GNOME Shell", "sway", or the desktop's own name.
    std::string compositorName() const;
};

// The Qt platform plugin for the program's own windows: on Wayland, X11 through Xwayland where there is a
// DISPLAY, since only there may a window place itself (the message's positions, the tour's overlay);
// Wayland's own plugin where there is none. None where the session is X11 or the user chose a plugin
// ($QT_QPA_PLATFORM).
std::optional<std::string> qtPlatformPlugin(const LinuxSession& session, const EnvironmentVariable& variable);

// What the program puts in its environment for Qt before the application is made, as names and values: the
// platform plugin above, and that Qt trust the desktop's work area on an X server with more than one screen.
// There Qt otherwise takes each screen as wholly free, so that the program's windows are sized and centred
// as if no panel took room: GNOME's top bar covers their title bars, and GNOME Shell moves a window too tall
// for what the bar leaves onto another screen. What the user set stands.
std::vector<std::pair<std::string, std::string>> qtEnvironment(const LinuxSession& session,
                                                               const EnvironmentVariable& variable);

} // namespace fw
