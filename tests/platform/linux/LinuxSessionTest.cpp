/*
 * Checks how LinuxSession::detect picks the session kind and compositor from environment variables
 * and from names owned on the session bus, and how qtPlatformPlugin and qtEnvironment choose Qt
 * settings for a session. Each test is driven by a table: a map of variables is wrapped by from
 * into a lookup, and each case states what should come out. The bus is played by a predicate that
 * answers true only for the case's one name, so a case with an empty busName has no name owned.
 */
#include "platform/linux/LinuxSession.h"

#include <gtest/gtest.h>
#include <map>

namespace fw {
namespace {

using Kind = LinuxSession::Kind;
using Compositor = LinuxSession::Compositor;
using Variables = std::map<std::string, std::string, std::less<>>;

// Copies the map into the lookup. A name missing from the map answers nullopt, while a name
// present with an empty value answers an empty string; the last detect case needs that difference,
// since an empty WAYLAND_DISPLAY next to DISPLAY ":1" must still give x11.
EnvironmentVariable from(const Variables& variables) {
    return [variables](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        // The std::less<> comparator lets find take the string_view as it is, without building a
        // std::string first.
        return found != variables.end() ? std::optional(found->second) : std::nullopt;
    };
}

TEST(LinuxSessionTest, TheSessionAndItsCompositorComeFromTheEnvironmentAndTheBus) {
    struct Case {
        Variables variables;
        std::string busName; // owned on the session bus
        Kind kind;
        Compositor compositor;
        // Defaults to empty, so only the sway case has to name a socket; every other case expects
        // none.
        std::string swaySocket{};
    };
    // The variables alone do not settle the compositor. The second case has the same KDE-on-X11
    // variables as the first but no KWin on the bus, and gets other. The sixth case has KDE on
    // Wayland with no bus name at all, and still gets kwin.
    const Case cases[] = {
        {{{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}, {"XDG_CURRENT_DESKTOP", "KDE"}},
         "org.kde.KWin",
         Kind::x11,
         Compositor::kwin},
        {{{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}, {"XDG_CURRENT_DESKTOP", "KDE"}},
         "",
         Kind::x11,
         Compositor::other},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
         "org.kde.KWin",
         Kind::wayland,
         Compositor::kwin},
        {{{"XDG_SESSION_TYPE", "wayland"}}, "org.gnome.Shell", Kind::wayland, Compositor::gnomeShell},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}},
         "",
         Kind::wayland,
         Compositor::gnomeShell},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "KDE"}},
         "",
         Kind::wayland,
         Compositor::kwin},
        {{{"WAYLAND_DISPLAY", "wayland-1"}, {"SWAYSOCK", "/run/user/1000/sway-ipc.sock"}},
         "",
         Kind::wayland,
         Compositor::sway,
         "/run/user/1000/sway-ipc.sock"},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "Hyprland"}},
         "",
         Kind::wayland,
         Compositor::other},
        {{{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":1"}}, "", Kind::x11, Compositor::other},
    };
    // Each case gets a fresh bus predicate that captures it by reference, so no answer carries
    // over from one case to the next.
    for (const auto& c : cases) {
        const auto session =
            LinuxSession::detect(from(c.variables), [&](std::string_view name) { return name == c.busName; });
        // The bus name is streamed with each failure so the failing case can be told apart;
        // several cases share an empty name.
        EXPECT_EQ(session.kind, c.kind) << c.busName;
        EXPECT_EQ(session.compositor, c.compositor) << c.busName;
        EXPECT_EQ(session.swaySocket, c.swaySocket) << c.busName;
    }
}

TEST(LinuxSessionTest, OwnWindowsUseXwaylandOnWaylandWhereThereIsADisplay) {
    const LinuxSession x11{};
    const LinuxSession wayland{.kind = Kind::wayland, .compositor = Compositor::gnomeShell};
    struct Case {
        const LinuxSession& session;
        Variables variables;
        std::optional<std::string> plugin;
    };
    // On Wayland the plugin is xcb when DISPLAY is also set, and wayland when it is not. An X11
    // session gets no plugin, and neither does a session where QT_QPA_PLATFORM is already set.
    const Case cases[] = {
        {x11, {{"DISPLAY", ":0"}}, std::nullopt},
        {wayland, {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb"},
        {wayland, {{"WAYLAND_DISPLAY", "wayland-0"}}, "wayland"},
        {wayland,
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
         std::nullopt}, // the user's choice stands
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qtPlatformPlugin(c.session, from(c.variables)), c.plugin);
    }
}

// Qt takes each screen of an X server with several as wholly free unless told to trust the desktop's work
// area; a setting of the user's own stands.
TEST(LinuxSessionTest, QtIsToldToTrustTheWorkAreaUnlessTheUserSetThatThemselves) {
    const LinuxSession x11{};
    const LinuxSession wayland{.kind = Kind::wayland, .compositor = Compositor::gnomeShell};
    using Settings = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const LinuxSession& session;
        Variables variables;
        Settings settings;
    };
    // The settings come as ordered pairs, with the plugin before the work-area flag. A user's own
    // QT_RELY_ON_NET_WORKAREA_ATOM, even "0", drops that pair; the X11 case then has nothing left
    // to set.
    const Case cases[] = {
        {x11, {{"DISPLAY", ":0"}}, {{"QT_RELY_ON_NET_WORKAREA_ATOM", "1"}}},
        {wayland,
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
         {{"QT_QPA_PLATFORM", "xcb"}, {"QT_RELY_ON_NET_WORKAREA_ATOM", "1"}}},
        {x11, {{"DISPLAY", ":0"}, {"QT_RELY_ON_NET_WORKAREA_ATOM", "0"}}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qtEnvironment(c.session, from(c.variables)), c.settings);
    }
}

} // namespace
} // namespace fw
