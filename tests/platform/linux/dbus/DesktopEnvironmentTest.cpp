/*
 * Checks how desktopEnvironment turns a session's variables into a desktop family and name, and
 * how isCinnamon and isMate recognise a desktop by its name alone. Each test runs a table of cases
 * in a loop, and SCOPED_TRACE labels any failure with its case. The first test reads variables
 * through a lookup callback over a map, not from the process environment.
 */
#include "platform/linux/dbus/DesktopEnvironment.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace fw {
namespace {

TEST(DesktopEnvironmentTest, TheSessionsVariablesNameTheDesktop) {
    // An expected value of {} is the default DesktopEnvironment, which the cases with nothing
    // recognisable expect.
    struct Case {
        const char* name;
        std::map<std::string, std::string> variables;
        DesktopEnvironment expected;
    };
    // The cases also fix the order of lookup: XDG_CURRENT_DESKTOP wins over DESKTOP_SESSION
    // ("XFCE" with "plasma"), and an empty one falls through to XDG_SESSION_DESKTOP.
    // "ubuntu:GNOME" takes its family from the second entry but its name from the first, and
    // ":X-Cinnamon::" yields the first entry that is not empty.
    const Case cases[] = {
        {"GNOME", {{"XDG_CURRENT_DESKTOP", "GNOME"}}, {DesktopFamily::gnome, "GNOME"}},
        {"Ubuntu's GNOME: the family may come later in the list",
         {{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}},
         {DesktopFamily::gnome, "ubuntu"}},
        {"KDE Plasma", {{"XDG_CURRENT_DESKTOP", "KDE"}}, {DesktopFamily::kde, "KDE"}},
        {"case does not matter", {{"XDG_CURRENT_DESKTOP", "kde"}}, {DesktopFamily::kde, "kde"}},
        {"empty entries are passed over",
         {{"XDG_CURRENT_DESKTOP", ":X-Cinnamon::"}},
         {DesktopFamily::other, "X-Cinnamon"}},
        {"a desktop of no known family keeps its name",
         {{"XDG_CURRENT_DESKTOP", "XFCE"}, {"DESKTOP_SESSION", "plasma"}},
         {DesktopFamily::other, "XFCE"}},
        {"a family only in the name's prefix is another desktop",
         {{"XDG_CURRENT_DESKTOP", "GNOME-Flashback"}},
         {DesktopFamily::other, "GNOME-Flashback"}},
        {"the display manager's session name",
         {{"XDG_SESSION_DESKTOP", "gnome-xorg"}},
         {DesktopFamily::gnome, "gnome-xorg"}},
        {"Plasma's session name", {{"DESKTOP_SESSION", "plasmax11"}}, {DesktopFamily::kde, "plasmax11"}},
        {"Ubuntu's session name", {{"DESKTOP_SESSION", "ubuntu"}}, {DesktopFamily::gnome, "ubuntu"}},
        {"an empty XDG_CURRENT_DESKTOP falls through",
         {{"XDG_CURRENT_DESKTOP", ""}, {"XDG_SESSION_DESKTOP", "KDE"}},
         {DesktopFamily::kde, "KDE"}},
        {"KDE of old", {{"KDE_FULL_SESSION", "true"}}, {DesktopFamily::kde, "KDE"}},
        {"KDE_FULL_SESSION must say true", {{"KDE_FULL_SESSION", "false"}}, {}},
        {"GNOME of old",
         {{"GNOME_DESKTOP_SESSION_ID", "this-is-deprecated"}},
         {DesktopFamily::gnome, "GNOME"}},
        {"a session of another desktop", {{"DESKTOP_SESSION", "openbox"}}, {DesktopFamily::other, "openbox"}},
        {"nothing set", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback returns nullopt for a variable the case does not set, so an unset variable
        // stays distinct from one set to "".
        const auto found = desktopEnvironment([&](std::string_view name) -> std::optional<std::string> {
            const auto value = c.variables.find(std::string(name));
            return value == c.variables.end() ? std::nullopt : std::optional(value->second);
        });
        // Family and name are compared apart, so a failure shows which of the two is wrong.
        EXPECT_EQ(found.family, c.expected.family);
        EXPECT_EQ(found.name, c.expected.name);
    }
}

// "X-Cinnamonish-Fork" must not match, so a name that only starts like a Cinnamon name is not
// Cinnamon; "" must not match either.
TEST(DesktopEnvironmentTest, CinnamonIsKnownByTheNameItsSessionGives) {
    const struct {
        const char* name;
        bool cinnamon;
    } cases[] = {
        {"X-Cinnamon", true},          {"x-cinnamon", true}, {"cinnamon", true},
        {"cinnamon2d", true},          {"GNOME", false},     {"XFCE", false},
        {"X-Cinnamonish-Fork", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The family is always other here, so only the name decides.
        EXPECT_EQ(isCinnamon({DesktopFamily::other, c.name}), c.cinnamon);
    }
}

// MATE is of no family of its own: its name tells it, from its session variables as from the display
// manager's.
TEST(DesktopEnvironmentTest, MateIsKnownByItsName) {
    // Each pair holds a desktop and whether it is MATE; "mate" matches regardless of case, but
    // "mate-flashback" must not, and neither must the default desktop {}.
    const std::pair<DesktopEnvironment, bool> cases[] = {
        {{DesktopFamily::other, "MATE"}, true},        {{DesktopFamily::other, "mate"}, true},
        {{DesktopFamily::other, "X-Cinnamon"}, false}, {{DesktopFamily::other, "mate-flashback"}, false},
        {{DesktopFamily::gnome, "GNOME"}, false},      {{}, false},
    };
    for (const auto& [desktop, mate] : cases) {
        SCOPED_TRACE(desktop.name);
        EXPECT_EQ(isMate(desktop), mate);
    }
}

} // namespace
} // namespace fw
