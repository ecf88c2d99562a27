#pragma once

#include "platform/DesktopCommands.h"
#include "platform/ProcessLauncher.h"
#include "platform/linux/dbus/DesktopEnvironment.h"
#include "platform/linux/dbus/DesktopShell.h"
#include "platform/linux/dbus/Logind.h"
#include "platform/linux/wayland/MinimizedDesktop.h"
#include "platform/linux/x11/I3PreviousApplication.h"
#include "platform/linux/x11/ShowingDesktop.h"

#include <optional>
#include <string>

namespace fw {

// Where the desktop's commands go: the running desktop, the buses that reach its services and the user's
// session.
struct DesktopSession {
    DesktopEnvironment desktop;
    std::string sessionId;  // $XDG_SESSION_ID; empty lets logind find the caller's session
    std::string systemBus;  // empty for the system's own bus
    std::string sessionBus; // empty for the user's own bus

    static DesktopSession ofProcess();
};

// The desktop's commands on Linux: sleep and the lock screen through systemd-logind, show desktop through the
// X11 window manager (on Plasma's Wayland through KWin's own shortcut, on GNOME's Wayland by minimising
// through Fernwright's extension), the overview, an application's windows and dark mode through GNOME Shell
// or KDE Plasma, whichever runs, and on i3, which has no application switcher, the previous application
// through i3 itself. Each call opens what it needs and closes it again; whether the window manager is i3 is
// known without a call to anyone.
class LinuxDesktopCommands final : public DesktopCommands {
public:
    // minimizing: the compositor's window channel, where show desktop minimises the windows through it.
    // windowManager: the X11 window manager as whoever follows the root read it last; without one, the
    // desktop counts as having an application switcher.
    LinuxDesktopCommands(ProcessLauncher& launcher, X11Display display, DesktopSession session,
                         CompositorWindows* minimizing = nullptr, WindowManagerSource windowManager = {});

    tl::expected<void, std::string> run(DesktopCommand command) override;
    bool hasApplicationSwitcher() override;
    tl::expected<void, std::string> switchToPreviousApplication() override;

private:
    bool kwinShowsDesktop_; // Plasma without an X11 window manager to ask
    Logind logind_;
    DesktopShell shell_;
    ShowingDesktop showingDesktop_;
    I3PreviousApplication i3PreviousApplication_;
    std::optional<MinimizedDesktop> minimizedDesktop_;
};

} // namespace fw
