#include "base/ThreadTimerLoop.h"
#include "platform/linux/GnomeKeybindings.h"
#include "platform/linux/LinuxInputTap.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/x11/XInputTap.h"
#include "platform/linux/x11/Xcb.h"
#include "support/Eventually.h"
#include "support/HeadlessGnomeShell.h"
#include "support/LogMessages.h"
#include "support/PrivateXServer.h"
#include "support/TestWindow.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fw {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t keyF10 = 109;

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

    bool maximized(xcb_window_t window) const {
        auto x = XcbConnection::open(server->display());
        if (!x) {
            return false;
        }
        xcb_connection_t* c = (*x)->get();
        const XcbReply<xcb_get_property_reply_t> state{xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, (**x)[Atom::netWmState], XCB_ATOM_ATOM, 0, 64), nullptr)};
        const auto states = propertyValues32(state.get(), XCB_ATOM_ATOM);
        return states && std::ranges::count(*states, (**x)[Atom::netWmStateMaximizedVert]) > 0;
    }

    static inline std::unique_ptr<PrivateXServer> server;
    static inline std::unique_ptr<HeadlessGnomeShell> shell;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    PostedInputLedger ledger;
};

// GNOME grabs its window shortcuts on the focused window's frame, below the root where the program's grabs
// are, so a binding's grab would take the chord from GNOME unheard. A chord GNOME names as its own stays
// GNOME's: its shortcut acts, and the binding still fires on what it sees.
TEST_F(GnomeOnX11Test, GnomesWindowShortcutStaysGnomesWhenABindingWouldSwallowItsChord) {
    TestWindow window(server->display(), {.x = 200, .y = 200, .width = 400, .height = 300});
    ASSERT_EQ(window.failure(), "");
    ASSERT_EQ(server->run({"xdotool", "windowactivate", "--sync", std::to_string(window.id())}), 0);
    ASSERT_FALSE(maximized(window.id()));

    LinuxInputTap taps(log, server->display(), ledger, std::nullopt, {}, gnomeKeybindings());
    std::atomic<int> fired{0};
    ThreadTimerLoop loop{"tap-test"}; // after what the callback uses, so gone before it
    auto tap = taps.create(
        {eventMask({InputEventType::keyDown}), InputTap::Mode::active}, loop, [&](const InputEvent& event) {
            const bool chord = event.keyCode == keyF10 && event.flags == Keysyms::optionFlag;
            fired += chord ? 1 : 0;
            return chord;
        });
    ASSERT_NE(tap, nullptr);
    tap->setSwallowable({.keys = {{keyF10, Keysyms::optionFlag}}});
    tap->setEnabled(true);
    ASSERT_TRUE(dynamic_cast<XInputTap&>(*tap).waitUntilInForce(5s));

    ASSERT_EQ(server->run({"xdotool", "key", "alt+F10"}), 0);
    EXPECT_TRUE(eventually([&] { return maximized(window.id()); }, 5s))
        << "GNOME's toggle-maximized shortcut (Alt+F10) acted";
    EXPECT_TRUE(eventually([&] { return fired == 1; }, 5s)) << "the binding fired on the chord it saw";
    EXPECT_THAT(logMessages(log),
                ::testing::Contains(::testing::HasSubstr(
                    "the key of GNOME's shortcut toggle-maximized (<Alt>F10) is seen but never swallowed")));
}

} // namespace
} // namespace fw
