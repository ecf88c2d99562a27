#include "platform/linux/GnomeKeybindings.h"
#include "platform/linux/x11/X11Keyboard.h"
#include "support/AltChordBindings.h"
#include "support/DconfInputWindowSuite.h"
#include "support/LogMessages.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace fw {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* mediaKeys = "org.mate.SettingsDaemon.plugins.media-keys";

// MATE's settings daemon with its media keys alone (its other plugins would set up the keyboard, displays
// and more), on the suite's server and dconf. It locks the screen through mate-screensaver-command, which
// here stands in for MATE's screensaver and writes down each lock.
class MateSettingsDaemon {
public:
    static std::string missingTools() {
        if (!installed("mate-settings-daemon")) {
            return "MATE's settings daemon is not installed (mate-settings-daemon)";
        }
        return GnomeSettings::open(mediaKeys) ? "" : "MATE's media keys schema is not installed";
    }

    explicit MateSettingsDaemon(const PrivateXServer& server)
        : server_(server) {
        for (const char* plugin : {"a11y-keyboard", "a11y-settings", "background", "clipboard", "datetime",
                                   "housekeeping", "keybindings", "keyboard", "mouse", "mpris", "rfkill",
                                   "smartcard", "sound", "typing-break", "xrandr", "xrdb", "xsettings"}) {
            PrivateDconf::set(fmt::format("org.mate.SettingsDaemon.plugins.{}", plugin).c_str(), "active",
                              "false");
        }
        folder_.put("bin/mate-screensaver-command",
                    fmt::format("#!/bin/sh\necho \"$@\" >> {}\n", (folder_ / "locks").string()));
        std::filesystem::permissions(folder_ / "bin/mate-screensaver-command",
                                     std::filesystem::perms::owner_all);
    }

    // Moves Lock Screen to that accelerator, as MATE's keyboard shortcuts settings would; true once the
    // daemon grabbed its chord, Alt with that key.
    bool lockScreenOn(const char* accelerator, xcb_keysym_t key) {
        if (!PrivateDconf::set(mediaKeys, "screensaver", fmt::format("'{}'", accelerator).c_str())) {
            return false;
        }
        if (!daemon_) {
            const std::string path = (folder_ / "bin").string() + ":" + std::getenv("PATH");
            daemon_.emplace(std::vector<std::string>{"mate-settings-daemon"},
                            EnvironmentOverrides{{"DISPLAY", server_.display()}, {"PATH", path}});
        }
        // The daemon's start loads GTK and its plugins, slow on a busy machine.
        return eventually([&] { return heldByAnotherProgram(key); }, std::chrono::seconds(30));
    }

    // How many times the daemon locked the screen.
    long locks() const {
        std::ifstream file(folder_ / "locks");
        return std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n');
    }

private:
    // Whether another program grabs Alt with that key on the root: the server then refuses this test's grab.
    bool heldByAnotherProgram(xcb_keysym_t key) const {
        auto opened = XcbConnection::open(server_.display());
        xcb_connection_t* c = opened ? (*opened)->get() : nullptr;
        const auto keycode = c ? X11Keyboard::load(c).keycodeOf(key) : std::nullopt;
        if (!keycode) {
            return false;
        }
        const XcbReply<xcb_generic_error_t> refused{
            xcb_request_check(c, xcb_grab_key_checked(c, 1, (*opened)->root(), XCB_MOD_MASK_1, *keycode,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC))};
        return refused != nullptr;
    }

    const PrivateXServer& server_;
    TemporaryFolder folder_;
    std::optional<Subprocess> daemon_;
};

// The program on MATE's X11 session, following the shortcuts of MATE's keyboard settings that MATE's
// settings daemon keeps, as the person changes them while it runs.
class MateShortcutChangesTest : public DconfInputWindowSuite<MateShortcutChangesTest> {
protected:
    void SetUpWithServer() override {
        DconfInputWindowSuite::SetUpWithServer();
        if (!prepared()) {
            return;
        }
        if (!MateSettingsDaemon::missingTools().empty()) {
            GTEST_SKIP() << MateSettingsDaemon::missingTools();
        }
        // marco keeps both chords the bindings are on by default; the person gave them up.
        ASSERT_TRUE(PrivateDconf::set("org.mate.Marco.window-keybindings", "minimize", "'disabled'"));
        ASSERT_TRUE(PrivateDconf::set("org.mate.Marco.window-keybindings", "toggle-maximized", "'disabled'"));
    }
};

// MATE's settings daemon grabs Lock Screen, on Alt+F10 here, for the whole screen, and leaves Alt+F9 alone;
// the log names MATE's shortcut, not just another program. The person moves it to Alt+F9 while the program
// runs: the binding on Alt+F10 takes its chord from then on, the one on Alt+F9 leaves its chord to MATE,
// and the log says so by MATE's shortcut.
TEST_F(MateShortcutChangesTest, ABindingLeavesMatesSystemKeysToItAndFollowsThemAsThePersonMovesThem) {
    MateSettingsDaemon mate(*server);
    ASSERT_TRUE(mate.lockScreenOn("<Alt>F10", XKB_KEY_F10));
    AltChordBindings bindings(log, *server, ledger);
    const auto watch =
        watchDesktopKeybindings(KeybindingDesktop::mate, [&](std::vector<DesktopShortcut> shortcuts) {
            bindings.taps.setDesktopShortcuts(std::move(shortcuts));
        });
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(bindings.claim());
    EXPECT_THAT(logMessages(log),
                Contains("Input tap: the key of MATE's shortcut screensaver (<Alt>F10) is seen but never "
                         "swallowed"));

    auto lines = bindings.typeChords(*window);
    EXPECT_TRUE(eventually([&] { return mate.locks() == 1; })) << "Alt+F10 is MATE's: it locked the screen";
    EXPECT_THAT(lines, Not(Contains("KeyPress 0xffc6 state=0x8"))) << "Alt+F9 is free: swallowed";

    ASSERT_TRUE(mate.lockScreenOn("<Alt>F9", XKB_KEY_F9));
    ASSERT_TRUE(AltChordBindings::toldOnce(
        log, "Input tap: the key of MATE's shortcut screensaver (<Alt>F9) is seen but never swallowed",
        "Input tap: the key of MATE's shortcut screensaver (<Alt>F10) is swallowed again: the desktop no "
        "longer keeps it"))
        << ::testing::PrintToString(logMessages(log));
    ASSERT_TRUE(bindings.inForce());

    lines = bindings.typeChords(*window);
    EXPECT_TRUE(eventually([&] { return mate.locks() == 2; })) << "Alt+F9 is MATE's now";
    EXPECT_THAT(lines, Not(Contains("KeyPress 0xffc7 state=0x8"))) << "Alt+F10 is free now: swallowed";
    EXPECT_THAT(logMessages(log), Not(Contains(HasSubstr("claimed by another program"))));
}

} // namespace
} // namespace fw
