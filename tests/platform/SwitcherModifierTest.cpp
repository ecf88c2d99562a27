/*
 * Tests which modifier the window switcher uses for each value of XDG_CURRENT_DESKTOP: super when
 * the colon-separated list has an entry that is exactly "GNOME", and alt otherwise.
 */
#include "platform/SwitcherModifier.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// What desktops put in $XDG_CURRENT_DESKTOP: the list names GNOME only by a whole entry, in its own case.
TEST(SwitcherModifierTest, GnomeIsAnyListWithAWholeGnomeEntry) {
    struct Case {
        const char* currentDesktop;
        SwitcherModifier modifier;
    };
    // "GNOME:" still has a whole GNOME entry before its empty one. "GNOMEx:KDE", "X-GNOME-Custom"
    // and "gnome" have GNOME only inside an entry or in another case, so they give alt, and so do
    // "" and ":".
    const Case cases[] = {
        {"GNOME", SwitcherModifier::super},
        {"ubuntu:GNOME", SwitcherModifier::super},
        {"GNOME-Classic:GNOME", SwitcherModifier::super},
        {"Pop:GNOME", SwitcherModifier::super},
        {"GNOME:", SwitcherModifier::super},
        {"KDE", SwitcherModifier::alt},
        {"X-Cinnamon", SwitcherModifier::alt},
        {"Unity:Unity7:ubuntu", SwitcherModifier::alt},
        {"GNOME-Flashback", SwitcherModifier::alt},
        {"X-GNOME-Custom", SwitcherModifier::alt},
        {"gnome", SwitcherModifier::alt},
        {"GNOMEx:KDE", SwitcherModifier::alt},
        {"", SwitcherModifier::alt},
        {":", SwitcherModifier::alt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currentDesktop);
        EXPECT_EQ(switcherModifierForDesktop(c.currentDesktop), c.modifier);
    }
}

} // namespace
} // namespace fw
