#include "platform/linux/wayland/gnome/GnomeShellShortcuts.h"

#include "platform/linux/evdev/EvdevEventPoster.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/uinput/InputSink.h"
#include "platform/linux/uinput/LayoutKeys.h"
#include "platform/linux/wayland/CompositorShortcutRelay.h"
#include "platform/linux/wayland/gnome/MutterRemoteDesktop.h"
#include "platform/linux/wayland/gnome/RemoteDesktopOutput.h"
#include "support/BusyGnomeShell.h"
#include "support/Eventually.h"
#include "support/FunctionKeysPastF12.h"
#include "support/HeadlessGnomeShell.h"
#include "support/LogMessages.h"
#include "support/PrivateDbusSession.h"
#include "support/TemporaryFolder.h"
#include "support/UsKeysyms.h"
#include "support/WaylandInputLogWindow.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <map>

namespace fw {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t controlAlt = 0x40000 | 0x80000;
const std::vector<InputTap::Swallowable::Press> threeChords = {
    {0x10, controlAlt}, {0x2e, controlAlt}, {0x2d, controlAlt}};

long linesWith(const EventLog& log, std::string_view part) {
    return std::ranges::count_if(logMessages(log), [&](const std::string& message) {
        return message.find(part) != std::string::npos;
    });
}

// Without GNOME Shell's answer (the extension off, or no shell on the bus), the log says once that no key is
// kept, however many chords the bindings swallow and however often the grabs are asked for again.
TEST(GnomeShellShortcutsTest, UnansweredGrabsAreLoggedOnceForEveryChord) {
    const auto session = PrivateDbusSession::startIfInstalled();
    if (!session) {
        GTEST_SKIP() << PrivateDbusSession::missingTools();
    }
    ASSERT_EQ(session->failure(), "");
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    auto bus = BusService::start(log, session->address());
    ASSERT_TRUE(bus) << bus.error();
    GnomeShellShortcuts shortcuts(log, **bus, usKeysymsNow());
    shortcuts.setSwallowed(threeChords);
    shortcuts.setLifted(true);
    shortcuts.setLifted(false);

    EXPECT_TRUE(eventually([&] { return linesWith(log, "until Fernwright's extension answers") > 0; }));
    EXPECT_EQ(linesWith(log, "until Fernwright's extension answers"), 1)
        << testing::PrintToString(logMessages(log));
}

// A GNOME Shell that leaves the grabs unanswered (paused, or busy with its start) holds up neither the start
// nor the keyboard's thread, which ask for them; the log says so once while it is asked again, and the keys
// are kept from the window as soon as it answers.
TEST(GnomeShellShortcutsTest, GrabsALateShellLeavesUnansweredHoldUpNoOneAndTakeOnceItAnswers) {
    const auto session = PrivateDbusSession::startIfInstalled();
    if (!session) {
        GTEST_SKIP() << PrivateDbusSession::missingTools();
    }
    ASSERT_EQ(session->failure(), "");
    BusyGnomeShell shell(session->address());
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    auto bus = BusService::start(log, session->address());
    ASSERT_TRUE(bus) << bus.error();
    GnomeShellShortcuts shortcuts(log, **bus, usKeysymsNow());

    const auto asked = std::chrono::steady_clock::now();
    shortcuts.setSwallowed(threeChords);
    shortcuts.setLifted(true);
    shortcuts.setLifted(false);
    // A grab waited for would take the 2 s the program gives GNOME Shell.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);

    // Asked for again, one chord at a time while unanswered.
    EXPECT_TRUE(eventually([&] { return shell.held("GrabAccelerator") >= 3; }, 30s));
    EXPECT_EQ(linesWith(log, "until GNOME Shell answers Fernwright's extension"), 1);

    shell.setBusy(false);
    EXPECT_TRUE(eventually([&] { return shell.grabs().size() == 3; }, 20s));
    EXPECT_THAT(shell.grabs(),
                testing::UnorderedElementsAre("<Control><Alt>y", "<Control><Alt>m", "<Control><Alt>n"));
    EXPECT_EQ(linesWith(log, "answers, and the bindings' keys are kept from the focused window again"), 1);

    // Lifted for a post, the chord is the window's while the post goes out, and grabbed again after it. The
    // shell counts a grab before its answer reaches the program, so the post waits for the program to hold
    // it.
    std::vector<std::string> duringPost;
    EXPECT_TRUE(eventually(
        [&] { return shortcuts.withLifted(threeChords[0], [&] { duringPost = shell.grabs(); }); }));
    EXPECT_THAT(duringPost, testing::Not(testing::Contains("<Control><Alt>y")));
    EXPECT_TRUE(eventually([&] { return shell.grabs().size() == 3; }, 20s));
}

// A headless GNOME Shell with Fernwright's extension, the program's bus on it, and a remote desktop session
// that stands in for the person's keyboard.
class GnomeShellShortcutsLive : public ::testing::Test {
protected:
    void SetUp() override {
        shell = HeadlessGnomeShell::startIfInstalled({FW_GNOME_EXTENSION_43_DIR});
        if (!shell) {
            GTEST_SKIP() << HeadlessGnomeShell::missingTools();
        }
        if (const auto missing = WaylandInputLogWindow::missingTools(); !missing.empty()) {
            GTEST_SKIP() << missing;
        }
        ASSERT_EQ(shell->failure(), "");
        auto started = BusService::start(log, shell->sessionBus());
        ASSERT_TRUE(started) << started.error();
        bus = std::move(*started);
        auto opened = MutterRemoteDesktop::open(shell->sessionBus(), MutterRemoteDesktop::Keyboards::none);
        ASSERT_TRUE(opened) << opened.error();
        person = std::move(*opened);
    }

    std::unique_ptr<HeadlessGnomeShell> shell;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    std::unique_ptr<BusService> bus;
    std::unique_ptr<MutterRemoteDesktop> person;
};

// A binding's key the engine passes (it belongs to another application than the one in front) reaches the
// window in front, though the person still holds it when the tap reads its press (GNOME Shell would drop a
// press posted meanwhile, as the person's key is down already), and though the poster opens its remote
// desktop session for it (the chord is grabbed again only after the post went out).
TEST_F(GnomeShellShortcutsLive, AKeyPassedOnWhileThePersonHoldsItReachesTheWindow) {
    WaylandInputLogWindow window(shell->clientEnvironment(), "fw-held-key", "Held key");
    ASSERT_TRUE(window.waitFor("focused", 60s)) << shell->output();
    HeldKeys held;
    std::optional<RemoteDesktopOutput> output; // each round's, made anew
    GnomeShellShortcuts shortcuts(log, *bus, usKeysymsNow(), [&] { return output->keepsPosts(); });
    // The desktop's keymap as far as this test posts: F4 (the program's key code 118) and Shift.
    const std::map<std::uint32_t, std::uint16_t> keymap{{0xffc1, KEY_F4}, {0xffe1, KEY_LEFTSHIFT}};
    const auto keyOf = [&](std::uint32_t keysym) -> std::optional<std::uint16_t> {
        const auto found = keymap.find(keysym);
        return found == keymap.end() ? std::nullopt : std::optional(found->second);
    };
    const InputDeviceNode keyboard{.devnode = "/dev/input/event3",
                                   .syspath = {},
                                   .name = "Keyboard",
                                   .registryID = 0x0d43,
                                   .keys = true};
    const InputTap::Swallowable::Press f4{118, 0};
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "the poster's session open" : "the poster's session opening");
        ThreadTimerLoop timers("remote-desktop"); // stops before the round's output goes
        output.emplace(RemoteDesktopOutput::Parts{.log = log,
                                                  .open =
                                                      [&] {
                                                          return MutterRemoteDesktop::open(
                                                              shell->sessionBus(),
                                                              MutterRemoteDesktop::Keyboards::attached);
                                                      },
                                                  .timers = timers,
                                                  .warp = {}});
        EvdevEventPoster poster{
            {.log = log,
             .output = *output,
             .keyOfKeysym = keyOf,
             .keyOfKeyCode =
                 [&](std::int64_t keyCode) { return keyCode == 118 ? keyOf(0xffc1) : std::nullopt; },
             .heldElsewhere = [&] { return held.all(); }}};
        CompositorShortcutRelay relay(shortcuts, poster, held);
        relay.swallowableChanged({.keys = {f4}});
        // Grabbed, the person's F4 no longer reaches the window (its release still does).
        ASSERT_TRUE(eventually(
            [&] {
                window.forget();
                EXPECT_TRUE(person->key(KEY_F4, true) && person->key(KEY_F4, false));
                return window.waitFor("KeyRelease F4 state=0x0", 5s) &&
                       std::ranges::count(window.lines(), std::string("KeyPress F4 state=0x0")) == 0;
            },
            30s));
        if (opened) {
            ASSERT_TRUE(poster.post({KeyboardEvent{.keyCode = 56, .down = true, .flags = 0x20000}}) &&
                        poster.post({KeyboardEvent{.keyCode = 56, .down = false}}));
            ASSERT_TRUE(window.waitFor("KeyRelease Shift_L state=0x1"));
        }

        const auto tapReads = [&](int value, InputEventType type) {
            relay.passed(keyboard, inputEvent(EV_KEY, KEY_F4, value),
                         InputEvent{.type = type, .keyCode = 118, .senderID = keyboard.registryID}, false);
        };
        window.forget();
        ASSERT_TRUE(person->key(KEY_F4, true));
        tapReads(1, InputEventType::keyDown);
        ASSERT_TRUE(person->key(KEY_F4, false));
        tapReads(0, InputEventType::keyUp);
        EXPECT_TRUE(window.waitFor("KeyPress F4 state=0x0")) << ::testing::PrintToString(window.lines());
        EXPECT_TRUE(window.waitFor("KeyRelease F4 state=0x0"));
    }
}

// F13 ... F20 sit where the layout types other symbols (XF86Tools at F13's place): the keys the tap reads as
// F13 ... F18 and F20 are kept from the window as F5 is. GNOME's own binding of XF86Tools (its Settings)
// stays GNOME's, as any shortcut the desktop holds: the log says so, and the other keys are kept.
TEST_F(GnomeShellShortcutsLive, TheFunctionKeysPastF12AreKeptFromTheWindowAtTheirPlaces) {
    WaylandInputLogWindow window(shell->clientEnvironment(), "fw-function-keys", "Function keys");
    ASSERT_TRUE(window.waitFor("focused", 60s)) << shell->output();
    const auto reached = [&](const FunctionKeyPlace& place) {
        window.forget();
        EXPECT_TRUE(person->key(place.evdev, true) && person->key(place.evdev, false));
        EXPECT_TRUE(window.waitFor(std::string("KeyRelease ") + place.arrives + " state=0x0", 5s))
            << ::testing::PrintToString(window.lines());
        return std::ranges::count(window.lines(), std::string("KeyPress ") + place.arrives + " state=0x0");
    };
    std::vector<InputTap::Swallowable::Press> swallowed;
    for (const auto& place : functionKeyPlaces) {
        swallowed.push_back({place.keyCode, 0});
    }
    auto shortcuts = std::make_unique<GnomeShellShortcuts>(log, *bus, usKeysymsNow());
    shortcuts->setSwallowed(swallowed);
    // Grabbed one at a time.
    for (const auto& place : functionKeyPlaces) {
        SCOPED_TRACE(place.arrives);
        EXPECT_TRUE(eventually([&] { return reached(place) == 0; }, 30s));
    }
    shortcuts.reset();
    EXPECT_TRUE(eventually([&] { return reached(functionKeyPlaces[1]) == 1; }, 30s));
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));

    // GNOME's settings daemon binds XF86Tools to its Settings through the shell, as this stand-in does.
    auto settings = BusService::start(log, shell->sessionBus(), "org.gnome.SettingsDaemon.MediaKeys");
    ASSERT_TRUE(settings) << settings.error();
    std::uint32_t settingsAction = 0;
    const auto grabbed = (*settings)->call(
        {"org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "GrabAccelerator"},
        [](sd_bus_message* m) { return sd_bus_message_append(m, "suu", "XF86Tools", 0xffffffffu, 0u); },
        [&](sd_bus_message* m) { return sd_bus_message_read(m, "u", &settingsAction); });
    ASSERT_TRUE(grabbed) << grabbed.error();
    ASSERT_NE(settingsAction, 0u);
    shortcuts = std::make_unique<GnomeShellShortcuts>(log, *bus, usKeysymsNow());
    shortcuts->setSwallowed(swallowed);
    EXPECT_TRUE(eventually([&] { return !logMessages(log).empty(); }, 30s));
    EXPECT_EQ(reached(functionKeyPlaces[1]), 0);
    EXPECT_EQ(reached(functionKeyPlaces[2]), 0);
    EXPECT_THAT(logMessages(log),
                ::testing::ElementsAre("GNOME Shell: another shortcut holds XF86Tools (F13); its "
                                       "binding fires, and so does that shortcut"));
}

// On the German layout the key where a US keyboard has the minus types ß, which the program reads as its
// minus by that place, and the German minus sits where a US keyboard has the slash: a binding on the minus
// keeps the ß key from the window and lets the German minus through; one on the equals sign keeps the dead
// key at its place. Once GNOME uses the US layout, the grabs follow the keys' symbols there.
TEST_F(GnomeShellShortcutsLive, AKeyReadByItsPlaceIsKeptByWhatTheLayoutTypesThere) {
    constexpr std::int64_t keyMinus = 27, keyEqual = 24;
    const char* const sources = "org.gnome.desktop.input-sources";
    ASSERT_TRUE(shell->setSetting(sources, "sources", "[('xkb', 'de')]"));
    WaylandInputLogWindow window(shell->clientEnvironment(), "fw-layouts", "Layouts");
    ASSERT_TRUE(window.waitFor("focused", 60s)) << shell->output();
    const auto reached = [&](std::uint16_t key, const std::string& arrives) {
        window.forget();
        EXPECT_TRUE(person->key(key, true) && person->key(key, false));
        window.waitFor("KeyRelease " + arrives + " state=0x0", 5s);
        return std::ranges::count(window.lines(), "KeyPress " + arrives + " state=0x0");
    };
    ASSERT_TRUE(eventually([&] { return reached(KEY_SLASH, "minus") == 1; }, 30s)) << "GNOME types German";
    ASSERT_EQ(reached(KEY_EQUAL, "dead_acute"), 1);
    // The program reads the layout GNOME uses.
    TemporaryFolder folder;
    const auto keyboard = folder.put("keyboard", "XKBLAYOUT=\"de\"\n");
    GnomeShellShortcuts shortcuts(
        log, *bus,
        keysymsOfLayout(KeyboardLayoutSource(DesktopFamily::other,
                                             {.configHome = folder / "config", .systemKeyboard = keyboard})));
    shortcuts.setSwallowed({{keyMinus, 0}, {keyEqual, 0}});
    EXPECT_TRUE(eventually([&] { return reached(KEY_MINUS, "ssharp") == 0; }, 30s));
    EXPECT_EQ(reached(KEY_SLASH, "minus"), 1);
    EXPECT_TRUE(eventually([&] { return reached(KEY_EQUAL, "dead_acute") == 0; }, 30s));

    ASSERT_TRUE(shell->setSetting(sources, "sources", "[('xkb', 'us')]"));
    ASSERT_TRUE(eventually([&] { return reached(KEY_SLASH, "slash") == 1; }, 30s)) << "GNOME types US";
    folder.put("keyboard", "XKBLAYOUT=\"us\"\n");
    shortcuts.layoutChanged();
    EXPECT_TRUE(eventually([&] { return reached(KEY_MINUS, "minus") == 0; }, 30s));
    EXPECT_TRUE(eventually([&] { return reached(KEY_EQUAL, "equal") == 0; }, 30s));
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
}

// On the Russian layout, with a US one beside it, the key at A's place types ф, which the program reads as A:
// alone and with Ctrl held it is kept from the window.
TEST_F(GnomeShellShortcutsLive, AKeyWithoutALatinLetterIsKeptAloneAndWithAModifier) {
    constexpr std::int64_t keyA = 0;
    ASSERT_TRUE(
        shell->setSetting("org.gnome.desktop.input-sources", "sources", "[('xkb', 'ru'), ('xkb', 'us')]"));
    WaylandInputLogWindow window(shell->clientEnvironment(), "fw-russian", "Russian");
    ASSERT_TRUE(window.waitFor("focused", 60s)) << shell->output();
    const auto reached = [&](bool withControl) {
        window.forget();
        const auto key = [&](std::uint16_t code, bool down) { EXPECT_TRUE(person->key(code, down)); };
        if (withControl) {
            key(KEY_LEFTCTRL, true);
        }
        key(KEY_A, true);
        key(KEY_A, false);
        if (withControl) {
            key(KEY_LEFTCTRL, false);
        }
        const std::string state = withControl ? " state=0x4" : " state=0x0";
        window.waitFor("KeyRelease Cyrillic_ef" + state, 5s);
        return std::ranges::count(window.lines(), "KeyPress Cyrillic_ef" + state);
    };
    ASSERT_TRUE(eventually([&] { return reached(false) == 1; }, 30s)) << "GNOME types Russian";
    TemporaryFolder folder;
    GnomeShellShortcuts shortcuts(
        log, *bus,
        keysymsOfLayout(KeyboardLayoutSource(
            DesktopFamily::other, {.configHome = folder / "config",
                                   .systemKeyboard = folder.put("keyboard", "XKBLAYOUT=\"ru,us\"\n")})));
    shortcuts.setSwallowed({{keyA, 0}, {keyA, Keysyms::controlFlag}});
    EXPECT_TRUE(eventually([&] { return reached(false) == 0; }, 30s));
    EXPECT_TRUE(eventually([&] { return reached(true) == 0; }, 30s));
    EXPECT_TRUE(logMessages(log).empty()) << ::testing::PrintToString(logMessages(log));
}

} // namespace
} // namespace fw
