#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// The desktops whose own interfaces the program knows how to ask.
enum class DesktopFamily { gnome, kde, other };

// The running desktop, as the session announces it.
struct DesktopEnvironment {
    DesktopFamily family = DesktopFamily::other;
    // How the session names it ("GNOME", "KDE", "XFCE"), for the log; empty when it names none.
    std::string name;
    bool operator==(const DesktopEnvironment&) const = default;
};

// The value of an environment variable, none when it is not set.
using EnvironmentVariable = std::function<std::optional<std::string>(std::string_view name)>;
// The variable in this process's environment.
std::optional<std::string> processVariable(std::string_view name);

// From the session's variables: XDG_CURRENT_DESKTOP first (a colon-separated list, any of whose entries
// may name the family, "ubuntu:GNOME"), then XDG_SESSION_DESKTOP and DESKTOP_SESSION, then the variables
// the two desktops set of old (KDE_FULL_SESSION, GNOME_DESKTOP_SESSION_ID). Case does not matter.
DesktopEnvironment desktopEnvironment(const EnvironmentVariable& variable);
// The same for this process's environment.
DesktopEnvironment desktopEnvironmentOfProcess();

// Whether the desktop is MATE, which names itself "MATE" (its session "mate"), of the family other.
bool isMate(const DesktopEnvironment& desktop);

// Whether it is Xfce ("XFCE", its session "xfce") or LXQt ("LXQt"), both of the family other.
bool isXfce(const DesktopEnvironment& desktop);
bool isLxqt(const DesktopEnvironment& desktop);

// Whether it is Cinnamon ("X-Cinnamon" as its session names it, "cinnamon" as the display manager does),
// whose window manager is GNOME's of old: only its shortcuts are asked of it.
bool isCinnamon(const DesktopEnvironment& desktop);

} // namespace fw
