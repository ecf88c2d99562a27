// The window actions on KWin's and sway's Wayland sessions: a real headless compositor with two screens side
// by side and Xwayland, a native GTK window and an xterm on Xwayland, and the program's window services on
// the compositor's channel.

#include "actions/RectText.h"
#include "actions/WaylandActions.h"
#include "engine/CompositorServices.h"
#include "platform/linux/wayland/kwin/KWinWindows.h"
#include "platform/linux/wayland/sway/SwayWindows.h"
#include "support/Eventually.h"
#include "support/HeadlessKWin.h"
#include "support/HeadlessSway.h"
#include "support/PatientKWin.h"
#include "support/WaylandInputLogWindow.h"
#include "support/WindowTitled.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace std::chrono_literals;

// What the window services of a desktop and its actions share: the activity log and the main queue.
struct DesktopBase {
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    ManualClock clock{1000};
    ManualTimerLoop mainQueue{clock};
};

// A headless KWin with two screens and its window channel.
struct KWinDesktop : DesktopBase {
    static std::string missing() { return HeadlessKWin::missingTools(); }

    KWinDesktop()
        : kwin(HeadlessKWin::startIfInstalled({.outputs = 2})) {
        if (kwin->failure().empty()) {
            bus = BusService::start(log, kwin->sessionBus()).value();
            services.emplace(log, mainQueue, log, *bus, patientKWin);
        }
    }
    std::string failure() const { return kwin->failure(); }
    EnvironmentOverrides client(bool x11) const {
        return kwin->clientEnvironment(x11 ? HeadlessKWin::Client::x11 : HeadlessKWin::Client::wayland);
    }

    static constexpr const char* name = "KWin";
    static constexpr const char* nativeApplication = "fw-native";
    std::unique_ptr<HeadlessKWin> kwin;
    std::unique_ptr<BusService> bus;
    std::optional<testing::CompositorServices<KWinWindows>> services;
};

// A headless sway with two outputs, floating both windows (sway lays out the others itself), and its IPC.
struct SwayDesktop : DesktopBase {
    static std::string missing() { return HeadlessSway::missingTools(); }

    SwayDesktop()
        : sway(HeadlessSway::startIfInstalled(
              {.outputs = 2, .config = "for_window [class=\"XTerm\"] floating enable\n", .xwayland = true})) {
        if (sway->failure().empty()) {
            services.emplace(log, mainQueue, log, SwayWindows::Options{.socket = sway->socket()});
        }
    }
    std::string failure() const { return sway->failure(); }
    EnvironmentOverrides client(bool x11) const {
        return sway->clientEnvironment(x11 ? HeadlessSway::Client::x11 : HeadlessSway::Client::wayland);
    }

    static constexpr const char* name = "sway";
    static constexpr const char* nativeApplication = "fw-floating";
    std::unique_ptr<HeadlessSway> sway;
    std::optional<testing::CompositorServices<SwayWindows>> services;
};

template <class Desktop> class WaylandWindowMovesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!missing().empty()) {
            return;
        }
        desktop = std::make_unique<Desktop>();
        if (!desktop->failure().empty()) {
            return;
        }
        native = std::make_unique<WaylandInputLogWindow>(desktop->client(false), Desktop::nativeApplication,
                                                         "Native");
        xterm = std::make_unique<Subprocess>(
            std::vector<std::string>{"xterm", "-T", "Xterm", "-geometry", "80x24+200+200"},
            desktop->client(true));
    }
    static void TearDownTestSuite() {
        xterm.reset();
        native.reset();
        desktop.reset();
    }

    static std::string missing() { return missingWindowTools(Desktop::missing()); }

    void SetUp() override {
        if (const auto tools = missing(); !tools.empty()) {
            GTEST_SKIP() << tools;
        }
        ASSERT_EQ(desktop->failure(), "");
        ASSERT_TRUE(eventually([&] { return channel().screens().size() == 2; }, startupPatience))
            << Desktop::name << " never showed both screens";
        actions.emplace(desktop->services->real(), desktop->log, desktop->clock, desktop->mainQueue);
    }

    static CompositorWindows& channel() { return desktop->services->channel; }

    // The window of that title, in front.
    static CompositorWindow inFront(const std::string& title) {
        const auto window = windowTitled(channel(), title);
        EXPECT_TRUE(window) << Desktop::name << " never showed " << title;
        if (!window) {
            return {};
        }
        EXPECT_TRUE(broughtToFront(channel(), desktop->services->workspace, *window))
            << title << " never came to the front";
        return *window;
    }

    static inline std::unique_ptr<Desktop> desktop;
    static inline std::unique_ptr<WaylandInputLogWindow> native;
    static inline std::unique_ptr<Subprocess> xterm;
    std::optional<WaylandActions> actions;
};

using Desktops = ::testing::Types<KWinDesktop, SwayDesktop>;
TYPED_TEST_SUITE(WaylandWindowMovesTest, Desktops);

// Each action writes the frame as its size, its place and its size again, and each write the compositor
// carries out waits until the client has drawn it: the three go out as one, and the window lands where the
// action puts it, a native window and an xterm alike (both screens alike, their usable areas below the bars).
TYPED_TEST(WaylandWindowMovesTest, EachActionSendsOneFrameToWhereItPutsTheWindow) {
    const auto screens = this->channel().screens();
    ASSERT_EQ(screens.size(), 2u);
    const Rect first = screens[0].usableArea, second = screens[1].usableArea;
    // The default grid is 3 × 3, its zones in whole pixels; a window carried to the other screen keeps its
    // place relative to the usable areas.
    const Size zone{std::round(first.width() / 3), std::round(first.height() / 3)};
    const Rect bottomRight{{second.maxX() - zone.width, second.maxY() - zone.height}, zone};
    struct Step {
        const char* what;
        ActionSpec::Kind action;
        Rect frame;
    };
    const Step steps[] = {
        {"maximised", MaximizeWindowAction{}, first},
        {"in the top-left zone", MoveToZoneAction{.zone = 1}, {first.origin, zone}},
        {"carried to the second screen", MoveToDisplayAction{}, {second.origin, zone}},
        {"maximised on the second screen", MaximizeWindowAction{}, second},
        {"in the bottom-right zone there", MoveToZoneAction{.zone = 9}, bottomRight},
        {"carried back",
         MoveToDisplayAction{.previous = true},
         {{bottomRight.minX() - second.minX() + first.minX(),
           bottomRight.minY() - second.minY() + first.minY()},
          zone}},
    };
    for (const char* title : {"Native", "Xterm"}) {
        const CompositorWindow window = this->inFront(title);
        ASSERT_FALSE(this->HasFailure());
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(title) + " " + step.what);
            const int written = this->desktop->services->counted.frameWrites();
            this->actions->run(step.action);
            const auto frame = this->channel().window(window.id);
            ASSERT_TRUE(frame);
            EXPECT_EQ(this->desktop->services->counted.frameWrites(), written + 1);
            EXPECT_EQ(frame->frame, step.frame)
                << "the window is at " << rectText(frame->frame) << ", wanted " << rectText(step.frame);
        }
    }
}

} // namespace
} // namespace fw
