#include "platform/SwitcherModifier.h"

#include <cstdlib>

namespace fw {

SwitcherModifier switcherModifierForDesktop(std::string_view currentDesktop) {
    return currentDesktop.find("GNOME") != std::string_view::npos ? SwitcherModifier::super
                                                                  : SwitcherModifier::alt;
}

SwitcherModifier switcherModifierFromEnvironment() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return switcherModifierForDesktop(desktop ? desktop : "");
}

} // namespace fw
