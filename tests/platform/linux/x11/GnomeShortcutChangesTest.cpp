#include "platform/linux/GnomeKeybindings.h"
#include "support/AltChordBindings.h"
#include "support/DconfInputWindowSuite.h"
#include "support/LogMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// The program on GNOME's X11 session, following the shortcuts of GNOME's keyboard settings as the person
// changes them while it runs.
class GnomeShortcutChangesTest : public DconfInputWindowSuite<GnomeShortcutChangesTest> {
protected:
    void SetUpWithServer() override {
        DconfInputWindowSuite::SetUpWithServer();
        if (prepared() && !GnomeSettings::open("org.gnome.desktop.wm.keybindings")) {
            GTEST_SKIP() << "GNOME's window manager schemas are not installed (gsettings-desktop-schemas)";
        }
    }
};

// GNOME keeps toggle-maximized on Alt+F10 by default, and Alt+F9 for nothing. The person moves it to Alt+F9
// in GNOME's keyboard settings while the program runs: the binding on Alt+F10 takes its chord from then on,
// and the one on Alt+F9 leaves its chord to GNOME; the log says so as it does at start.
TEST_F(GnomeShortcutChangesTest, ABindingTakesAChordGnomeLetGoAndLeavesOneGnomeTookWhileItRuns) {
    AltChordBindings bindings(log, *server, ledger);
    const auto watch =
        watchDesktopKeybindings(KeybindingDesktop::gnome, [&](std::vector<DesktopShortcut> shortcuts) {
            bindings.taps.setDesktopShortcuts(std::move(shortcuts));
        });
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(bindings.claim());

    auto lines = bindings.typeChords(*window);
    EXPECT_THAT(lines, Contains("KeyPress 0xffc7 state=0x8")) << "Alt+F10 is GNOME's: left to it";
    EXPECT_THAT(lines, Not(Contains("KeyPress 0xffc6 state=0x8"))) << "Alt+F9 is free: swallowed";

    ASSERT_TRUE(PrivateDconf::set("org.gnome.desktop.wm.keybindings", "toggle-maximized", "['<Alt>F9']"));
    ASSERT_TRUE(AltChordBindings::toldOnce(
        log, "Input tap: the key of GNOME's shortcut toggle-maximized (<Alt>F9) is seen but never swallowed",
        "Input tap: the key of GNOME's shortcut toggle-maximized (<Alt>F10) is swallowed again: the desktop "
        "no "
        "longer keeps it"))
        << ::testing::PrintToString(logMessages(log));
    ASSERT_TRUE(bindings.inForce());

    lines = bindings.typeChords(*window);
    EXPECT_THAT(lines, Contains("KeyPress 0xffc6 state=0x8")) << "Alt+F9 is GNOME's now";
    EXPECT_THAT(lines, Not(Contains("KeyPress 0xffc7 state=0x8"))) << "Alt+F10 is free now";
}

} // namespace
} // namespace fw
