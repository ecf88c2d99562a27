#pragma once

#include "platform/ProcessLauncher.h"
#include "platform/linux/dbus/DesktopEnvironment.h"

#include <string>
#include <tl/expected.hpp>

namespace fw {

// What the running desktop offers through its own interfaces on the session bus: its overview, the view of
// one application's windows and its colour scheme. GNOME Shell and KDE Plasma are asked in their own terms;
// elsewhere the answer is that the desktop has no such thing.
class DesktopShell {
public:
    // sessionBus: the bus address, empty for the user's own. launcher: starts KDE's colour-scheme tool.
    DesktopShell(DesktopEnvironment desktop, std::string sessionBus, ProcessLauncher& launcher)
        : desktop_(std::move(desktop))
        , sessionBus_(std::move(sessionBus))
        , launcher_(launcher) {}

    // Opens the overview of every window, or closes it when it is open.
    tl::expected<void, std::string> toggleOverview();
    // Spreads the frontmost application's windows.
    tl::expected<void, std::string> showApplicationWindows();
    // Shows the desktop, or brings the windows back when it shows (KDE Plasma's own shortcut).
    tl::expected<void, std::string> toggleShowDesktop();
    // Dark when the desktop prefers light or nothing, light when it prefers dark.
    tl::expected<void, std::string> toggleDarkMode();

private:
    tl::expected<void, std::string> invokeKWinShortcut(const char* name);
    tl::expected<void, std::string> toggleGnomeOverview();
    tl::expected<void, std::string> setGnomeColorScheme(bool dark);
    tl::expected<void, std::string> applyKdeColorScheme(bool dark);
    tl::expected<bool, std::string> prefersDark();
    std::string notAvailable() const;

    DesktopEnvironment desktop_;
    std::string sessionBus_;
    ProcessLauncher& launcher_;
};

} // namespace fw
