// The window actions on GNOME's Wayland session: a real headless GNOME Shell with two monitors side by side,
// Xwayland and the program's extension, a native GTK window that draws its own shadows and an xterm on
// Xwayland, and the program's window services on the extension's channel.

#include "actions/RectText.h"
#include "actions/WaylandActions.h"
#include "engine/CompositorServices.h"
#include "platform/linux/wayland/gnome/GnomeShellWindows.h"
#include "support/DockWindow.h"
#include "support/Eventually.h"
#include "support/HeadlessGnomeShell.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/WaylandInputLogWindow.h"
#include "support/WindowTitled.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace std::chrono_literals;

// An xterm keeps to its character cells: at most this much of a frame asked for is left over each way.
constexpr double cell = 16;

// GNOME Shell answers a loaded machine late; a change carried out in full reads back at once after that.
const GnomeShellWindows::Options patientAnswers{.answerTimeout = 10s, .settleTimeout = 3s};

std::string valueOf(const EnvironmentOverrides& environment, const std::string& name) {
    const auto found = std::ranges::find(environment, name, &EnvironmentOverrides::value_type::first);
    return found != environment.end() ? found->second : "";
}

// The top-left corner alike, and the size no larger than wanted nor smaller by a character cell or more.
bool nearestCells(const Rect& frame, const Rect& wanted) {
    return frame.origin == wanted.origin && frame.width() <= wanted.width() &&
           frame.height() <= wanted.height() && frame.width() > wanted.width() - cell &&
           frame.height() > wanted.height() - cell;
}

// The primary monitor (0,0 1280×800) keeps its top bar, and a dock of an Xwayland client 60 pixels wide
// along its left edge; the second (1280,0 1280×800) a dock 48 pixels high along its bottom.
class GnomeShellWindowMovesTest : public ::testing::Test {
protected:
    static inline const Rect primaryUsable{60, 32, 1220, 768};
    static inline const Rect secondUsable{1280, 0, 1280, 752};

    static void SetUpTestSuite() {
        if (!missing().empty()) {
            return;
        }
        shell = HeadlessGnomeShell::startIfInstalled({FW_GNOME_EXTENSION_43_DIR}, true, 2);
        if (!shell->failure().empty()) {
            return;
        }
        log = std::make_unique<EventLog>(
            std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
        bus = BusService::start(*log, shell->sessionBus()).value();
        gnome = std::make_unique<testing::CompositorServices<GnomeShellWindows>>(
            *log, mainQueue, *log, *bus, GnomeShellWindows::ReachListener{}, patientAnswers);
        const auto x11 = shell->x11ClientEnvironment();
        const ScopedEnvironmentVariable key("XAUTHORITY", valueOf(x11, "XAUTHORITY").c_str());
        docks = XcbConnection::open(valueOf(x11, "DISPLAY")).value();
        mapDock(*docks, {0, 32, 60, 768}, {60, 0, 0, 0, 0, 799, 0, 0, 0, 0, 0, 0});
        mapDock(*docks, {1280, 752, 1280, 48}, {0, 0, 0, 48, 0, 0, 0, 0, 0, 0, 1280, 2559});
        native = std::make_unique<WaylandInputLogWindow>(shell->clientEnvironment(), "fw-native", "Native");
        xterm = std::make_unique<Subprocess>(
            std::vector<std::string>{"xterm", "-T", "Xterm", "-geometry", "80x24+200+200"}, x11);
    }
    static void TearDownTestSuite() {
        xterm.reset();
        native.reset();
        docks.reset();
        gnome.reset();
        bus.reset();
        shell.reset();
    }

    static std::string missing() { return missingWindowTools(HeadlessGnomeShell::missingTools()); }

    void SetUp() override {
        if (const auto tools = missing(); !tools.empty()) {
            GTEST_SKIP() << tools;
        }
        ASSERT_EQ(shell->failure(), "");
        std::vector<CompositorScreen> screens;
        ASSERT_TRUE(eventually(
            [&] {
                screens = gnome->channel.screens();
                return screens.size() == 2 && screens[0].usableArea == primaryUsable &&
                       screens[1].usableArea == secondUsable;
            },
            startupPatience))
            << "GNOME Shell never took the top bar and the docks from the usable areas";
    }

    // The window of that title once GNOME Shell has placed it, in front.
    static CompositorWindow inFront(const std::string& title) {
        std::optional<CompositorWindow> window;
        EXPECT_TRUE(eventually(
            [&] {
                window = windowTitled(gnome->channel, title);
                return window && window->frame.width() > 0 && window->frame.minY() >= primaryUsable.minY();
            },
            startupPatience))
            << "GNOME Shell never placed " << title;
        if (!window) {
            return {};
        }
        EXPECT_TRUE(broughtToFront(gnome->channel, gnome->workspace, *window))
            << title << " never came to the front";
        return *window;
    }

    static inline std::unique_ptr<HeadlessGnomeShell> shell;
    static inline std::unique_ptr<EventLog> log;
    static inline std::unique_ptr<BusService> bus;
    static inline ManualClock clock{1000};
    static inline ManualTimerLoop mainQueue{clock}; // where the window services' gathered writes go out
    static inline std::unique_ptr<testing::CompositorServices<GnomeShellWindows>> gnome;
    static inline std::unique_ptr<XcbConnection> docks;
    static inline std::unique_ptr<WaylandInputLogWindow> native;
    static inline std::unique_ptr<Subprocess> xterm;

    WaylandActions actions{gnome ? gnome->real() : MixedDesktop::Real{}, *log, clock, mainQueue};
};

// Every frame lies in the usable area of its monitor, never under the top bar or a dock: exactly where asked
// for the native window, whose shadows GNOME Shell leaves outside its frame; the xterm as near as its
// character cells let it.
TEST_F(GnomeShellWindowMovesTest, EachFrameLiesInTheUsableAreaOfItsMonitor) {
    struct Step {
        const char* what;
        ActionSpec::Kind action;
        Rect frame; // in whole pixels, as GNOME Shell places windows
    };
    // The default grid is 3 × 3; a window moved to the next display keeps its place relative to the usable
    // areas.
    const Step steps[] = {
        {"maximised", MaximizeWindowAction{}, primaryUsable},
        {"in the top-left zone", MoveToZoneAction{.zone = 1}, {60, 32, 407, 256}},
        {"carried to the second monitor", MoveToDisplayAction{}, {1280, 0, 427, 251}},
        {"maximised on the second monitor", MaximizeWindowAction{}, secondUsable},
        {"in the bottom-right zone there", MoveToZoneAction{.zone = 9}, {2133, 501, 427, 251}},
        {"carried back", MoveToDisplayAction{.previous = true}, {873, 544, 407, 256}},
    };
    for (const bool cells : {false, true}) {
        const std::string title = cells ? "Xterm" : "Native";
        const CompositorWindow window = inFront(title);
        ASSERT_FALSE(HasFailure());
        for (const Step& step : steps) {
            SCOPED_TRACE(title + " " + step.what);
            const int written = gnome->counted.frameWrites();
            actions.run(step.action);
            EXPECT_EQ(gnome->counted.frameWrites(), written + 1);
            const auto frame = gnome->channel.window(window.id);
            ASSERT_TRUE(frame);
            EXPECT_TRUE(cells ? nearestCells(frame->frame, step.frame) : frame->frame == step.frame)
                << "the window is at " << rectText(frame->frame) << ", wanted " << rectText(step.frame);
        }
    }
}

// A window that keeps to its character cells never takes the frame asked for exactly, and asked again it does
// not move at all: the move is done once GNOME Shell has placed it, without waiting out the time a change is
// given. Maximising an xterm held the program up for two seconds.
TEST_F(GnomeShellWindowMovesTest, AWindowThatKeepsToItsCharacterCellsIsPlacedWithoutWaitingOutTheTime) {
    const CompositorWindow window = inFront("Xterm");
    ASSERT_FALSE(HasFailure());
    GnomeShellWindows channel(*log, *bus, {}, {.answerTimeout = 10s, .settleTimeout = 60s});
    // Moved at its size, then sized where it stands, then both at once (mutter would size it and leave it
    // where it stood).
    const Rect moved{{100, 100}, window.frame.size};
    for (const Rect wanted :
         {moved, Rect{100, 100, 700, 500}, Rect{100, 100, 700, 500}, Rect{300, 200, 500, 300}}) {
        SCOPED_TRACE(rectText(wanted));
        const auto asked = std::chrono::steady_clock::now();
        ASSERT_TRUE(channel.setFrame(window.id, wanted));
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 30s);
        const auto frame = channel.window(window.id);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(nearestCells(frame->frame, wanted)) << "the xterm is at " << rectText(frame->frame);
    }
}

} // namespace
} // namespace fw
