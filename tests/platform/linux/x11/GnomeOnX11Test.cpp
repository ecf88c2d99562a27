#include "platform/linux/GnomeKeybindings.h"
#include "support/HeadlessGnomeShell.h"
#include "support/PrivateXServer.h"
#include "support/ToggleMaximizeChord.h"

#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

namespace fw {
namespace {

// GNOME Shell as the window manager and compositor of a private X server, as GNOME's X11 session ("GNOME on
// Xorg") runs it. It starts once for the suite, and the suite skips where it cannot start.
class GnomeOnX11Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = PrivateXServer::startIfInstalled({.width = 1280, .height = 800});
        if (server && server->failure().empty() && HeadlessGnomeShell::missingTools().empty()) {
            shell = std::make_unique<HeadlessGnomeShell>(HeadlessGnomeShell::OnX11Display{server->display()},
                                                         std::vector<std::filesystem::path>{});
        }
    }
    static void TearDownTestSuite() {
        shell.reset();
        server.reset();
    }
    void SetUp() override {
        if (!server) {
            GTEST_SKIP() << PrivateXServer::missingTools(WindowManager::none);
        }
        ASSERT_EQ(server->failure(), "");
        if (!shell) {
            GTEST_SKIP() << HeadlessGnomeShell::missingTools();
        }
        if (!shell->failure().empty()) {
            GTEST_SKIP() << "GNOME Shell does not start as the window manager of an X server here: "
                         << shell->failure();
        }
        // The program reads GNOME's shortcuts as the shell has them: both keep GNOME's defaults.
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
    }

    static inline std::unique_ptr<PrivateXServer> server;
    static inline std::unique_ptr<HeadlessGnomeShell> shell;
};

// GNOME grabs its window shortcuts on the focused window's frame, below the root where the program's grabs
// are, so a binding's grab would take the chord from GNOME unheard. A chord GNOME names as its own stays
// GNOME's: its shortcut acts, and the binding still fires on what it sees.
TEST_F(GnomeOnX11Test, GnomesWindowShortcutStaysGnomesWhenABindingWouldSwallowItsChord) {
    const auto typed = typeToggleMaximizeChord(*server, desktopKeybindings(KeybindingDesktop::gnome));
    ASSERT_EQ(typed.failure, "");
    EXPECT_TRUE(typed.maximized) << "GNOME's toggle-maximized shortcut (Alt+F10) acted";
    EXPECT_TRUE(typed.fired) << "the binding fired on the chord it saw";
    EXPECT_THAT(typed.log,
                ::testing::Contains(::testing::HasSubstr(
                    "the key of GNOME's shortcut toggle-maximized (<Alt>F10) is seen but never swallowed")));
}

} // namespace
} // namespace fw
