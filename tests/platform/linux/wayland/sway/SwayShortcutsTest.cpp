#include "platform/linux/wayland/sway/SwayShortcuts.h"

#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/wayland/wlroots/WlrootsVirtualInput.h"
#include "support/Eventually.h"
#include "support/HeadlessSway.h"
#include "support/KeyCodes.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"
#include "support/UsKeysyms.h"
#include "support/WaylandInputLogWindow.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/input.h>

namespace fw {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using Press = InputTap::Swallowable::Press;

constexpr std::uint64_t control = Keysyms::controlFlag, option = Keysyms::optionFlag;

// sway's IPC, live: a headless sway whose config binds two chords of the person's own. No device's key
// reaches sway here (it reads no keyboard: headless, with no devices, and umockdev's keyboards are not ones
// libinput takes), so most tests look at the bindings themselves: unbinding one answers whether it was there.
// A virtual keyboard's keys go through sway's bindings as a device's do.
class SwayShortcutsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sway = HeadlessSway::startIfInstalled(
            {.config = "set $mod Mod4\nbindsym Ctrl+Alt+k exec true\nbindcode $mod+56 exec true\n"});
    }
    static void TearDownTestSuite() { sway.reset(); }

    void SetUp() override {
        if (!sway) {
            GTEST_SKIP() << HeadlessSway::missingTools();
        }
        ASSERT_EQ(sway->failure(), "");
    }

    SwayShortcuts::Options options() const {
        return {.socket = sway->socket(), .record = folder / "run/fernwright/sway-bindings.json"};
    }
    std::unique_ptr<SwayShortcuts> connect() {
        return SwayShortcuts::connect(log, usKeysymsNow(), options());
    }

    // Whether sway had the binding of ours on the key (xkbcommon's code) with those modifiers: it is gone
    // afterwards.
    static bool removed(std::uint32_t keycode, std::uint64_t flags) {
        return sway->command("mode default unbindcode " + SwayShortcuts::combo(keycode, flags));
    }

    static inline std::unique_ptr<HeadlessSway> sway;
    TemporaryFolder folder;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
};

TEST_F(SwayShortcutsTest, TheSwallowedChordsAreSwaysBindingsForAsLongAsTheyAreSwallowed) {
    auto shortcuts = connect();
    ASSERT_TRUE(shortcuts);
    shortcuts->setSwallowed({{keyA, control | option}, {keyC, control | option}});
    shortcuts->setSwallowed({{keyC, control | option}, {keyV, control}});
    EXPECT_FALSE(removed(38, control | option)) << "let go of when no longer swallowed";
    EXPECT_TRUE(removed(54, control | option));
    EXPECT_TRUE(removed(55, control));
    shortcuts->setSwallowed({{keyQ, option}});
    shortcuts.reset();
    EXPECT_FALSE(removed(24, option)) << "let go of when the program lets go";
}

TEST_F(SwayShortcutsTest, AChordSwaysOwnConfigBindsStaysSwaysAndIsSaidByName) {
    auto shortcuts = connect();
    ASSERT_TRUE(shortcuts);
    shortcuts->setSwallowed({{keyK, control | option}, {keyB, Keysyms::commandFlag}, {keyP, control}});
    EXPECT_THAT(logMessages(log),
                Contains(HasSubstr("sway's own config binds Ctrl+Alt+K (bindsym Ctrl+Alt+k "
                                   "exec true), so a binding on it fires, and so does sway's")));
    EXPECT_THAT(logMessages(log), Contains(HasSubstr("(bindcode Mod4+56 exec true)")));
    EXPECT_TRUE(removed(33, control));
    EXPECT_FALSE(removed(45, control | option)) << "the person's bindsym is no bindcode of ours";
    // The person's own bindings are as they were: sway still has them to remove.
    EXPECT_TRUE(sway->command("mode default unbindcode " + SwayShortcuts::combo(56, Keysyms::commandFlag)));
    EXPECT_TRUE(sway->command("mode default bindcode Mod4+56 exec true"));
}

TEST_F(SwayShortcutsTest, LiftingLetsGoOfEveryBindingAndOfOneAroundAPost) {
    auto shortcuts = connect();
    ASSERT_TRUE(shortcuts);
    shortcuts->setSwallowed({{keyF5, control}});
    bool boundWhilePosting = true;
    EXPECT_TRUE(shortcuts->withLifted({keyF5, control}, [&] { boundWhilePosting = removed(71, control); }));
    EXPECT_FALSE(boundWhilePosting);
    // Back once the post has had time to reach sway; unbinding it then ends the wait.
    EXPECT_TRUE(eventually([] { return removed(71, control); }));
    EXPECT_FALSE(shortcuts->withLifted({keyF6, control}, [] { FAIL() << "not swallowed: never posted"; }));

    shortcuts->setSwallowed({{keyF6, control}});
    shortcuts->setLifted(true);
    EXPECT_FALSE(removed(72, control));
    EXPECT_FALSE(shortcuts->withLifted({keyF6, control}, [] { FAIL() << "lifted: the press went through"; }));
    shortcuts->setSwallowed({{keyF6, control}, {keyF6, option}});
    EXPECT_FALSE(removed(72, option)) << "added while lifted";
    shortcuts->setLifted(false);
    EXPECT_TRUE(removed(72, control));
    EXPECT_TRUE(removed(72, option));
}

TEST_F(SwayShortcutsTest, SwayReloadingItsConfigDropsTheBindingsAndTheyAreMadeAgain) {
    auto shortcuts = connect();
    ASSERT_TRUE(shortcuts);
    shortcuts->setSwallowed({{keyQ, control | option}});
    ASSERT_TRUE(sway->command("reload"));
    EXPECT_TRUE(eventually([] { return removed(24, control | option); }));
}

// A run that ended without letting go (killed) leaves its bindings with sway until it reloads, keeping their
// keys from every window for nobody: the next run on that sway removes them, and only them.
TEST_F(SwayShortcutsTest, BindingsARunLeftBehindAreRemovedAtTheNextStart) {
    const auto record = options().record;
    {
        auto crashed = connect();
        ASSERT_TRUE(crashed);
        crashed->setSwallowed({{keyA, Keysyms::commandFlag}, {keyC, Keysyms::commandFlag}});
        std::filesystem::copy_file(record, folder / "left");
    }
    // As it left them: its bindings still there, and its record.
    for (const std::uint32_t keycode : {38u, 54u}) {
        ASSERT_TRUE(sway->command("mode default bindcode --no-repeat " +
                                  SwayShortcuts::combo(keycode, Keysyms::commandFlag) + " nop fernwright"));
    }
    std::filesystem::copy_file(folder / "left", record, std::filesystem::copy_options::overwrite_existing);
    auto next = connect();
    ASSERT_TRUE(next);
    EXPECT_FALSE(removed(38, Keysyms::commandFlag));
    EXPECT_FALSE(removed(54, Keysyms::commandFlag));
    // A record of another sway names bindings this one never had.
    next.reset();
    ASSERT_TRUE(sway->command("mode default bindcode Mod4+38 exec true"));
    folder.put(
        "run/fernwright/sway-bindings.json",
        R"({"socket": "/run/user/1000/sway-ipc.1000.1.sock", "bindings": [{"keycode": 38, "flags": 1048576}]})");
    next = connect();
    EXPECT_TRUE(removed(38, Keysyms::commandFlag));
}

// sway runs its bindings for a virtual keyboard's keys as for a device's: a chord typed on one (the person's
// keyboard here) that the program swallows never reaches the focused window, while one it does not swallow
// does, and so does the swallowed one once the program lets go of it.
TEST_F(SwayShortcutsTest, ASwallowedChordTypedOnAKeyboardNeverReachesTheFocusedWindow) {
    if (const auto missing = WaylandInputLogWindow::missingTools(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    auto persons = WlrootsVirtualInput::connect(
        {.log = log,
         .layouts = KeyboardLayoutSource(DesktopFamily::other,
                                         {.configHome = folder / "config",
                                          .systemKeyboard = folder.put("keyboard", "XKBLAYOUT=\"us\"\n")}),
         .layout = {},
         .display = sway->waylandSocket().string()});
    ASSERT_TRUE(persons) << ::testing::PrintToString(logMessages(log));
    WaylandInputLogWindow window(sway->clientEnvironment(), "fw-swallowed", "Swallowed");
    ASSERT_TRUE(window.waitFor("focused"));
    const auto typeWithControl = [&](std::uint16_t key) {
        return persons->post([&](EvdevOutput::Posting& posting) {
            return posting.key(KEY_LEFTCTRL, true) && posting.key(key, true) && posting.key(key, false) &&
                   posting.key(KEY_LEFTCTRL, false);
        });
    };
    const auto pressesOf = [&](const std::string& line) { return std::ranges::count(window.lines(), line); };
    auto shortcuts = connect();
    ASSERT_TRUE(shortcuts);
    shortcuts->setSwallowed({{keyP, control}});
    ASSERT_TRUE(typeWithControl(KEY_P));
    ASSERT_TRUE(typeWithControl(KEY_T));
    EXPECT_TRUE(window.waitFor("KeyPress t state=0x4")) << ::testing::PrintToString(window.lines());
    EXPECT_EQ(pressesOf("KeyPress p state=0x4"), 0) << "typed before the T, it would have come first";
    EXPECT_EQ(pressesOf("KeyRelease p state=0x4"), 0);

    shortcuts->setSwallowed({});
    ASSERT_TRUE(typeWithControl(KEY_P));
    EXPECT_TRUE(window.waitFor("KeyPress p state=0x4")) << ::testing::PrintToString(window.lines());
}

TEST_F(SwayShortcutsTest, WithoutSwayNothingIsBoundAndTheLogSaysWhy) {
    EXPECT_FALSE(SwayShortcuts::connect(log, usKeysymsNow(), {.socket = folder / "sway-ipc.sock"}));
    EXPECT_THAT(logMessages(log), Contains(HasSubstr("sway does not answer on its IPC socket")));
}

} // namespace
} // namespace fw
