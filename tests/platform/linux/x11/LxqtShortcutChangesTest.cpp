#include "platform/linux/DesktopShortcutsFileWatch.h"
#include "platform/linux/LxqtGlobalShortcuts.h"
#include "platform/linux/x11/X11Keyboard.h"
#include "support/AltChordBindings.h"
#include "support/InputWindowSuite.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace fw {
namespace {

using ::testing::Contains;
using ::testing::Not;

// What LXQt's shortcut daemon does as the person moves a shortcut in LXQt's Shortcut Keys settings: it lets
// go of the old chord, grabs the new one for the whole screen, then writes its file, replacing it.
class StandInLxqtDaemon {
public:
    StandInLxqtDaemon(const PrivateXServer& server, std::filesystem::path file)
        : file_(std::move(file)) {
        auto opened = XcbConnection::open(server.display());
        EXPECT_TRUE(opened) << opened.error();
        if (opened) {
            x_ = std::move(*opened);
        }
    }

    // Moves Maximize to Alt with that function key.
    void holdAltWith(xcb_keysym_t key, const std::string& keyName) {
        xcb_connection_t* c = x_->get();
        if (held_) {
            xcb_ungrab_key(c, *held_, x_->root(), XCB_MOD_MASK_1);
        }
        held_ = *X11Keyboard::load(c).keycodeOf(key);
        const XcbReply<xcb_generic_error_t> refused{
            xcb_request_check(c, xcb_grab_key_checked(c, 1, x_->root(), XCB_MOD_MASK_1, *held_,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC))};
        EXPECT_EQ(refused, nullptr);
        std::filesystem::create_directories(file_.parent_path());
        const auto written = std::filesystem::path(file_.string() + ".new");
        std::ofstream(written) << "[Alt%2B" << keyName << ".1]\nComment=Maximize\nEnabled=true\nExec=wmctl\n";
        std::filesystem::rename(written, file_);
    }

    // Whether its grab took a press of the chord it holds.
    bool tookItsChord() {
        bool took = false;
        return eventually([&] {
            while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(x_->get())}) {
                const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
                took = took || ((event->response_type & 0x7f) == XCB_KEY_PRESS && press->detail == held_);
            }
            return took;
        });
    }

private:
    std::filesystem::path file_;
    std::unique_ptr<XcbConnection> x_;
    std::optional<xcb_keycode_t> held_;
};

// The program on LXQt, whose shortcut daemon grabs its chords on the root, following the shortcuts the
// person changes while it runs.
class LxqtShortcutChangesTest : public InputWindowSuite<LxqtShortcutChangesTest> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1024, 768}}, .windowManager = WindowManager::openbox};
    }
};

// LXQt keeps Maximize on Alt+F10 when the program starts, and Alt+F9 for nothing; the log names LXQt's
// shortcut. The person moves it to Alt+F9: at once, with no press and no save, the binding on Alt+F10 takes
// its chord and the one on Alt+F9 leaves its chord to LXQt, and the log says so by LXQt's shortcut.
TEST_F(LxqtShortcutChangesTest, ABindingTakesAChordLxqtLetGoAndLeavesOneLxqtTookAtOnce) {
    const TemporaryFolder config;
    const auto file = lxqtGlobalShortcutsFile(config.path());
    StandInLxqtDaemon lxqt(*server, file);
    lxqt.holdAltWith(XKB_KEY_F10, "F10");
    AltChordBindings bindings(log, *server, ledger);
    const DesktopShortcutsFileWatch watch(
        file, [&] { return lxqtGlobalShortcuts(config.path()); },
        [&](std::vector<DesktopShortcut> shortcuts) {
            bindings.taps.setDesktopShortcuts(std::move(shortcuts));
        });
    ASSERT_TRUE(bindings.claim());
    EXPECT_THAT(
        logMessages(log),
        Contains("Input tap: the key of LXQt's shortcut Maximize (Alt+F10) is seen but never swallowed"));

    auto lines = bindings.typeChords(*window);
    EXPECT_TRUE(lxqt.tookItsChord()) << "Alt+F10 is LXQt's: left to it";
    EXPECT_THAT(lines, Not(Contains("KeyPress 0xffc6 state=0x8"))) << "Alt+F9 is free: swallowed";

    lxqt.holdAltWith(XKB_KEY_F9, "F9");
    ASSERT_TRUE(AltChordBindings::toldOnce(
        log, "Input tap: the key of LXQt's shortcut Maximize (Alt+F9) is seen but never swallowed",
        "Input tap: the key of LXQt's shortcut Maximize (Alt+F10) is swallowed again: the desktop no longer "
        "keeps it"))
        << ::testing::PrintToString(logMessages(log));
    ASSERT_TRUE(bindings.inForce());

    lines = bindings.typeChords(*window);
    EXPECT_TRUE(lxqt.tookItsChord()) << "Alt+F9 is LXQt's now";
    EXPECT_THAT(lines, Not(Contains("KeyPress 0xffc7 state=0x8"))) << "Alt+F10 is free now: swallowed";
    EXPECT_THAT(logMessages(log), Not(Contains(::testing::HasSubstr("claimed by another program"))));
}

} // namespace
} // namespace fw
