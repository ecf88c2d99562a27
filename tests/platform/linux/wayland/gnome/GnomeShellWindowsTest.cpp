/*
 * Tests the program's GNOME Shell window channel, its shortcuts and MinimizedDesktop against one
 * headless GNOME Shell that the whole suite shares. SetUpTestSuite builds everything in order: the
 * shell with the extension directory, an event log, a bus service, the channel, and then two
 * logging windows. It waits after each window until the channel lists it, so the first window is
 * always listed below the second. Every test finds its window by process id and drives the channel
 * or MutterKeyboard, then reads what the windows report or log. Tests that set listeners, lift
 * shortcuts or switch the extension off restore them, because SetUp expects two listed windows.
 */
#include "platform/linux/wayland/gnome/GnomeShellWindows.h"

#include "platform/linux/wayland/MinimizedDesktop.h"
#include "platform/linux/wayland/gnome/GnomeShellExtension.h"
#include "platform/linux/wayland/gnome/GnomeShellShortcuts.h"
#include "support/Eventually.h"
#include "support/HeadlessGnomeShell.h"
#include "support/MutterKeyboard.h"
#include "support/PatientGnomeShell.h"
#include "support/UsKeysyms.h"
#include "support/WaylandInputLogWindow.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <mutex>

namespace fw {
namespace {

using namespace std::chrono_literals;

// Key codes and flags as the tap reports them, and the evdev keys typed for them.
constexpr std::int64_t keyY = 0x10;
// Both modifier bits are set, so the swallowed press below is Y held with Control and Alt, the
// same chord that controlL, altL and typedY type.
constexpr std::uint64_t controlAlt = 0x40000 | 0x80000;
// These evdev codes are typed through MutterKeyboard, while keyY and controlAlt are what
// GnomeShellShortcuts is given to match.
constexpr std::uint16_t controlL = KEY_LEFTCTRL, altL = KEY_LEFTALT, typedY = KEY_Y;

// Fernwright's side of its GNOME Shell extension against a real, headless GNOME Shell with two GTK windows.
class GnomeShellWindowsTest : public ::testing::Test {
protected:
    // Each early return leaves the suite unbuilt and stays silent here, so SetUp can skip or fail
    // each test with the reason.
    static void SetUpTestSuite() {
        if (!WaylandInputLogWindow::missingTools().empty()) {
            return;
        }
        // This yields null when GNOME Shell is not installed, and SetUp then skips rather than
        // fails.
        shell = HeadlessGnomeShell::startIfInstalled({FW_GNOME_EXTENSION_43_DIR});
        if (!shell || !shell->failure().empty()) {
            return;
        }
        // The log's clock always reads the epoch and it echoes nothing, so tests get no wall time
        // or console noise from it.
        log = std::make_unique<EventLog>(
            std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
        bus = BusService::start(*log, shell->sessionBus()).value();
        channel = std::make_unique<GnomeShellWindows>(*log, *bus, GnomeShellWindows::ReachListener{},
                                                      patientGnomeShell);
        first = std::make_unique<WaylandInputLogWindow>(shell->clientEnvironment(), "fw-log-first", "First");
        // The first window must be listed before the second opens, because the listing test
        // expects windows[0] to be the first window.
        eventually([] { return channel->windows().size() == 1; }, startupPatience);
        second =
            std::make_unique<WaylandInputLogWindow>(shell->clientEnvironment(), "fw-log-second", "Second");
        eventually([] { return channel->windows().size() == 2; }, startupPatience);
        // GNOME Shell maps a new window at the top, then places it below the top bar.
        eventually(
            [] {
                // Screens are read afresh on every try, since the list can still be empty this
                // early and front() would then be invalid.
                const auto screens = channel->screens();
                return !screens.empty() &&
                       std::ranges::all_of(channel->windows(), [&](const CompositorWindow& w) {
                           // A window still mapped at the very top has a frame top above the
                           // usable area's top, which keeps this wait going.
                           return w.frame.minY() >= screens.front().usableArea.minY();
                       });
            },
            startupPatience);
    }
    // Teardown runs in dependency order: the windows close while the shell still runs, the channel
    // goes before the bus it was built on, and the bus goes before the shell that owns the session
    // bus.
    static void TearDownTestSuite() {
        first.reset();
        second.reset();
        channel.reset();
        bus.reset();
        shell.reset();
    }
    void SetUp() override {
        // This is checked again per test because SetUpTestSuite returned without a word when tools
        // were missing.
        if (const auto missing = WaylandInputLogWindow::missingTools(); !missing.empty()) {
            GTEST_SKIP() << missing;
        }
        if (!shell) {
            GTEST_SKIP() << HeadlessGnomeShell::missingTools();
        }
        // A shell that started but failed fails the test with its own message instead of skipping
        // it.
        ASSERT_EQ(shell->failure(), "");
        // A test that left a window behind or the extension off would show up here, with the
        // shell's output for diagnosis.
        ASSERT_EQ(channel->windows().size(), 2u) << shell->output();
    }

    // Each log window is its own process, so its pid picks out its window. If none matches, the
    // failure does not abort the test: a default window comes back, and the call using its id
    // fails next.
    static CompositorWindow windowOf(const WaylandInputLogWindow& logWindow) {
        for (const auto& window : channel->windows()) {
            if (window.pid == logWindow.pid()) {
                return window;
            }
        }
        ADD_FAILURE() << "no window of pid " << logWindow.pid();
        return {};
    }

    static inline std::unique_ptr<HeadlessGnomeShell> shell;
    static inline std::unique_ptr<EventLog> log;
    static inline std::unique_ptr<BusService> bus;
    static inline std::unique_ptr<GnomeShellWindows> channel;
    static inline std::unique_ptr<WaylandInputLogWindow> first, second;
};

TEST_F(GnomeShellWindowsTest, ListsTheNormalWindowsBottomToTopWithTheirProcessApplicationAndFrame) {
    const auto windows = channel->windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].pid, first->pid());
    EXPECT_EQ(windows[0].applicationId, "fw-log-first");
    EXPECT_EQ(windows[0].title, "First");
    EXPECT_EQ(windows[1].applicationId, "fw-log-second");
    EXPECT_GE(windows[1].frame.size.width, 400);
    EXPECT_NE(windows[0].id, windows[1].id);
    // The assertion bounds every id below 2 to the power 56.
    EXPECT_LT(windows[1].id, std::uint64_t(1) << 56);
    EXPECT_EQ(channel->window(windows[1].id), windows[1]);
    // The check assumes id plus 1000 names no open window, which here should hold with only two or
    // three windows.
    EXPECT_EQ(channel->window(windows[1].id + 1000).error(), WindowFault::gone);
    EXPECT_EQ(channel->reach(), GnomeShellReach::answers);
}

TEST_F(GnomeShellWindowsTest, EveryChangeIsCarriedOutWhenItReturnsAndAGoneWindowSaysSo) {
    const auto id = windowOf(*first).id;
    ASSERT_TRUE(channel->setFrame(id, Rect(100, 120, 500, 360)));
    EXPECT_EQ(channel->window(id)->frame, Rect(100, 120, 500, 360));

    ASSERT_TRUE(channel->setMinimized(id, true));
    EXPECT_TRUE(channel->window(id)->minimized);
    ASSERT_TRUE(channel->activate(id));
    EXPECT_FALSE(channel->window(id)->minimized) << "bringing a window forward shows it";
    EXPECT_EQ(channel->activeWindow()->id, id);

    ASSERT_TRUE(channel->setFullScreen(id, true));
    // Full screen covers the whole 1280 by 800 output, top bar included, unlike the usable area.
    EXPECT_EQ(channel->window(id)->frame, Rect(0, 0, 1280, 800));
    ASSERT_TRUE(channel->setFullScreen(id, false));
    EXPECT_FALSE(channel->window(id)->fullScreen);

    const CompositorWindowId gone = id + 1000;
    EXPECT_EQ(channel->setFrame(gone, Rect(0, 0, 10, 10)).error(), WindowFault::gone);
    EXPECT_EQ(channel->setMinimized(gone, true).error(), WindowFault::gone);
    EXPECT_EQ(channel->setFullScreen(gone, true).error(), WindowFault::gone);
    EXPECT_EQ(channel->activate(gone).error(), WindowFault::gone);
}

TEST_F(GnomeShellWindowsTest, TheScreenKeepsTheTopBarOutOfItsUsableAreaAndThePointerGoesWhereItIsSent) {
    const auto screens = channel->screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_FALSE(screens[0].name.empty());
    EXPECT_EQ(screens[0].geometry, Rect(0, 0, 1280, 800));
    EXPECT_TRUE(screens[0].primary);
    // The usable area reaches the screen's bottom and starts below its top, where the top bar
    // sits.
    EXPECT_EQ(screens[0].usableArea.maxY(), 800);
    EXPECT_GT(screens[0].usableArea.minY(), 0) << "the top bar";

    ASSERT_TRUE(channel->warpCursor({300, 200}));
    // The cursor position is polled because the warp is only seen some time after warpCursor
    // returns.
    EXPECT_TRUE(eventually([] { return channel->cursor() == Point{300, 200}; }));
}

TEST_F(GnomeShellWindowsTest, TellsTheFocusAtOnceAndEveryChangeOfIt) {
    // The focus listener may run off the test thread, so told is guarded and heard hands back a
    // copy.
    std::mutex lock;
    std::vector<std::optional<CompositorWindowId>> told;
    const auto heard = [&] {
        const std::lock_guard guard(lock);
        return told;
    };
    channel->setFocusListener([&](const std::optional<CompositorWindow>& active) {
        const std::lock_guard guard(lock);
        told.push_back(active ? std::optional(active->id) : std::nullopt);
    });
    const auto a = windowOf(*first).id, b = windowOf(*second).id;
    ASSERT_TRUE(channel->activate(b));
    // The test asks only for a first report, not its value, because the listener also tells the
    // focus current when it is set.
    ASSERT_TRUE(eventually([&] { return !heard().empty(); }));
    ASSERT_TRUE(channel->activate(a));
    EXPECT_TRUE(eventually([&] { return heard().back() == a; }));
    ASSERT_TRUE(channel->activate(b));
    EXPECT_TRUE(eventually([&] { return heard().back() == b; }));
    // A no-op replaces the listener before told and lock go out of scope, since it captures them
    // by reference.
    channel->setFocusListener([](const std::optional<CompositorWindow>&) {});
}

// The running applications are kept from one change to the next: a window that comes or goes is told of, and
// the windows read then show it.
TEST_F(GnomeShellWindowsTest, TellsOfAWindowThatComesAndGoes) {
    // The count is atomic because the windows listener increments it from outside the test thread.
    std::atomic<int> told = 0;
    ASSERT_TRUE(channel->setWindowsListener([&] { ++told; }));
    const auto listedThird = [] {
        return std::ranges::count(channel->windows(), "fw-log-third", &CompositorWindow::applicationId) == 1;
    };
    auto third = std::make_unique<WaylandInputLogWindow>(shell->clientEnvironment(), "fw-log-third", "Third");
    EXPECT_TRUE(eventually([&] { return told > 0 && listedThird(); }));
    // The count is reset so that the second wait needs a new notice sent after the third window
    // closes.
    told = 0;
    third.reset();
    EXPECT_TRUE(eventually([&] { return told > 0 && !listedThird(); }));
    channel->setWindowsListener({});
}

// Switched off, the extension can tell of no window any more: it says so as it goes, so that the running
// applications kept from its last word are not listed on.
TEST_F(GnomeShellWindowsTest, TheExtensionSwitchedOffTellsThatItsWindowsAreGone) {
    std::atomic<int> told = 0;
    ASSERT_TRUE(channel->setWindowsListener([&] { ++told; }));
    GnomeShellExtension extension(shell->sessionBus());
    // The extension is switched off directly over the session bus, as the settings window would,
    // without going through the channel.
    ASSERT_TRUE(bus->call(
        {"org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions", "DisableExtension"},
        [](sd_bus_message* m) { return sd_bus_message_append(m, "s", GnomeShellExtension::uuid); }, {}, 2s));
    EXPECT_TRUE(eventually([&] { return told > 0 && channel->windows().empty(); }));
    channel->setWindowsListener({});
    ASSERT_TRUE(extension.enable());
    // It is re-enabled with up to ten seconds' patience so that the next test's SetUp finds both
    // windows listed again.
    ASSERT_TRUE(eventually([&] { return !channel->windows().empty(); }, 10s));
}

TEST_F(GnomeShellWindowsTest, ShowDesktopMinimisesEveryWindowAndTheSecondCallShowsThemAgain) {
    // The first toggle minimises every listed window, and the second shows them all again.
    MinimizedDesktop desktop(*channel);
    ASSERT_TRUE(desktop.toggle());
    for (const auto& window : channel->windows()) {
        EXPECT_TRUE(window.minimized) << window.title;
    }
    ASSERT_TRUE(desktop.toggle());
    for (const auto& window : channel->windows()) {
        EXPECT_FALSE(window.minimized) << window.title;
    }
}

long typedCount(WaylandInputLogWindow& window, const std::string& line) {
    const auto lines = window.lines();
    return std::count(lines.begin(), lines.end(), line);
}

// This is the line the window logs when Y arrives with the chord's modifiers. keptSoon counts it,
// and the other tests wait for it.
const std::string typedChord = "KeyPress y state=0xc";

// Whether Ctrl+Alt+Y is kept from the window, typed again until it is: grabs go out in the background.
bool keptSoon(WaylandInputLogWindow& window, MutterKeyboard& keyboard) {
    return eventually(
        [&] {
            // The log is cleared on every try so that the count covers only this round's typing.
            window.forget();
            keyboard.chord({controlL, altL, typedY});
            // A plain Y follows as a marker: once it is logged, the chord before it has been
            // handled, so a count of zero means the chord was kept.
            keyboard.chord({typedY});
            return window.waitFor("KeyPress y state=0x0") && typedCount(window, typedChord) == 0;
        },
        10s);
}

TEST_F(GnomeShellWindowsTest, AGrabbedChordStaysFromTheWindowUnlessLiftedAndAPassedOneIsPostedThrough) {
    // The second window is focused so that typed keys go to it and appear in its log.
    ASSERT_TRUE(channel->activate(windowOf(*second).id));
    MutterKeyboard keyboard(shell->sessionBus());
    ASSERT_EQ(keyboard.failure(), "");
    // The window hears of the keyboard once mutter has made it.
    ASSERT_TRUE(second->waitFor("focused", 10s));
    std::atomic<int> activations = 0;
    // Each AcceleratorActivated signal is counted: a kept chord should still reach the program as
    // an activation.
    const auto pressed = bus->matchSignal({.path = "/org/fernwright/Fernwright/Shell",
                                           .interface = "org.fernwright.Fernwright.Shell",
                                           .member = "AcceleratorActivated"},
                                          [&](sd_bus_message*) { ++activations; });
    GnomeShellShortcuts shortcuts(*log, *bus, usKeysymsNow());
    const InputTap::Swallowable::Press press{keyY, controlAlt};
    shortcuts.setSwallowed({press});

    EXPECT_TRUE(keptSoon(*second, keyboard)) << "swallowed";
    EXPECT_TRUE(eventually([&] { return activations > 0; }));

    // The shell keeps the chord from the window before its answer to the grab reaches the program: the post
    // waits until the program holds the grab.
    EXPECT_TRUE(eventually([&] {
        // withLifted fails until the program holds the grab, so it is retried inside eventually.
        return shortcuts.withLifted(press, [&] { keyboard.chord({controlL, altL, typedY}); });
    }));
    EXPECT_TRUE(second->waitFor(typedChord)) << "passed";

    // The log is cleared first so that waitFor sees only the chord typed after lifting.
    second->forget();
    shortcuts.setLifted(true);
    keyboard.chord({controlL, altL, typedY});
    EXPECT_TRUE(second->waitFor(typedChord)) << "while the editor captures";
    EXPECT_FALSE(shortcuts.withLifted(press, [] {})) << "nothing is registered while lifted";

    // Grabs are taken again in the background, so the test waits with keptSoon rather than typing
    // once.
    shortcuts.setLifted(false);
    EXPECT_TRUE(keptSoon(*second, keyboard)) << "swallowed again";
}

// Switched on from the settings window while the program runs, the extension takes the bindings' keys
// without the program starting again.
TEST_F(GnomeShellWindowsTest, AChordWantedWhileTheExtensionIsOffIsGrabbedOnceItIsSwitchedOn) {
    ASSERT_TRUE(channel->activate(windowOf(*second).id));
    MutterKeyboard keyboard(shell->sessionBus());
    ASSERT_EQ(keyboard.failure(), "");
    ASSERT_TRUE(second->waitFor("focused", 10s));
    GnomeShellExtension extension(shell->sessionBus());
    // The extension is off before the shortcuts exist, so no grab can be taken at construction.
    ASSERT_TRUE(bus->call(
        {"org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions", "DisableExtension"},
        [](sd_bus_message* m) { return sd_bus_message_append(m, "s", GnomeShellExtension::uuid); }, {}, 2s));
    ASSERT_TRUE(eventually([&] { return !extension.state().running; }));
    GnomeShellShortcuts shortcuts(*log, *bus, usKeysymsNow());
    shortcuts.setSwallowed({{keyY, controlAlt}});
    second->forget();
    keyboard.chord({controlL, altL, typedY});
    EXPECT_TRUE(second->waitFor(typedChord)) << "not kept while the extension is off";

    // Switching the extension on here also leaves it on for the tests that follow.
    ASSERT_TRUE(extension.enable());
    EXPECT_TRUE(keptSoon(*second, keyboard)) << "kept once it answers";
}

} // namespace
} // namespace fw
