#include "platform/SwitcherModifier.h"

#include <cstdlib>

namespace fw {

namespace {

// Whether the list names the desktop: its entries are compared whole and case-sensitively, as desktop
// entries compare theirs, so "ubuntu:GNOME" names GNOME and "GNOME-Flashback" or "gnome" do not.
bool names(std::string_view list, std::string_view desktop) {
    for (;;) {
        const auto colon = list.find(':');
        if (list.substr(0, colon) == desktop) {
            return true;
        }
        if (colon == std::string_view::npos) {
            return false;
        }
        list.remove_prefix(colon + 1);
    }
}

} // namespace

SwitcherModifier switcherModifierForDesktop(std::string_view currentDesktop) {
    return names(currentDesktop, "GNOME") ? SwitcherModifier::super : SwitcherModifier::alt;
}

SwitcherModifier switcherModifierFromEnvironment() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return switcherModifierForDesktop(desktop ? desktop : "");
}

} // namespace fw
