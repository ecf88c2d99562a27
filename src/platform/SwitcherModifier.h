#pragma once

#include <string_view>

namespace fw {

// The modifier held with Tab to open the desktop's own application switcher.
enum class SwitcherModifier { super, alt };

// Super on GNOME; Alt on every other desktop, as KDE Plasma and the window managers switch with Alt+Tab.
// currentDesktop: as $XDG_CURRENT_DESKTOP gives it, a colon-separated list of names ("ubuntu:GNOME"); GNOME
// is any desktop that lists "GNOME" among them.
SwitcherModifier switcherModifierForDesktop(std::string_view currentDesktop);

// That of the desktop $XDG_CURRENT_DESKTOP names. Any thread.
SwitcherModifier switcherModifierFromEnvironment();

} // namespace fw
