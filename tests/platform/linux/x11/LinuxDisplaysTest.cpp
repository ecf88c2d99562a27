#include "platform/linux/LinuxDisplays.h"

#include "platform/linux/x11/ServerGrab.h"
#include "support/DockWindow.h"
#include "support/EdidBytes.h"
#include "support/Eventually.h"
#include "support/LogMessages.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"

#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::ElementsAre;

// Two monitors of different sizes side by side: M0 (1280×1024, on the output that carries the EDID) on the
// left, M1 (1920×1200, primary) on the right. Global coordinates count from M1's corner.
class LinuxDisplaysTest : public XServerSuite<LinuxDisplaysTest> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1200, true}},
                .windowManager = WindowManager::openbox};
    }

protected:
    void SetUpWithServer() override {
        ASSERT_TRUE(server->setOutputEdid(edidBytes("DEL", 0xA0C2, 0x4C4A3153, "DELL U2720Q")));
        displays.emplace(log, server->display());
        ASSERT_EQ(displays->activeDisplays().size(), 2u);
        right = displays->activeDisplays()[0];
        left = displays->activeDisplays()[1];
    }

    // A dock window with this partial strut, mapped and managed by the window manager.
    xcb_window_t mapDock(const std::vector<std::uint32_t>& strut) {
        const xcb_window_t dock = fw::mapDock(*connection, {0, 0, 1280, 30}, strut);
        EXPECT_NE(dock, XCB_NONE) << "the window manager never listed the dock";
        return dock;
    }
    void setStrut(xcb_window_t window, const std::vector<std::uint32_t>& strut) {
        fw::setStrut(*connection, window, strut);
    }
    ScreenInfo screenOf(DisplayId display) {
        for (const auto& screen : displays->screens()) {
            if (screen.displayId == display) {
                return screen;
            }
        }
        return {};
    }

    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    std::optional<LinuxDisplays> displays;
    DisplayId left = 0, right = 0;
};

TEST_F(LinuxDisplaysTest, ListsThePrimaryFirstInGlobalAndScreenCoordinates) {
    EXPECT_NE(left, right);
    EXPECT_EQ(displays->bounds(right), Rect(0, 0, 1920, 1200));
    EXPECT_EQ(displays->bounds(left), Rect(-1280, 0, 1280, 1024));
    EXPECT_EQ(displays->bounds(left + right + 1), std::nullopt);
    // Screen coordinates grow upward from the primary's bottom edge: the shorter left monitor sits 176 up.
    EXPECT_THAT(
        displays->screens(),
        ElementsAre(ScreenInfo{right, "M1", {0, 0, 1920, 1200}, {0, 0, 1920, 1200}},
                    ScreenInfo{left, "DELL U2720Q", {-1280, 176, 1280, 1024}, {-1280, 176, 1280, 1024}}));
    EXPECT_EQ(displays->primaryOrigin(), (Point{1280, 0}));
    EXPECT_TRUE(logMessages(log).empty());
}

TEST_F(LinuxDisplaysTest, TheEdidGivesTheNumbersAndChangesAreSeen) {
    EXPECT_EQ(displays->hardware(left), (DisplayHardware{0x10AC, 0xA0C2, 0x4C4A3153}));
    EXPECT_EQ(displays->hardware(right), DisplayHardware{}); // no output, no EDID
    EXPECT_EQ(displays->hardware(left + right + 1), std::nullopt);

    ASSERT_TRUE(server->setOutputEdid(edidBytes("GSM", 0x5B7F, 42)));
    EXPECT_TRUE(eventually([&] { return displays->hardware(left) == DisplayHardware{0x1E6D, 0x5B7F, 42}; }));
    EXPECT_EQ(screenOf(left).name, "M0"); // no product name in this one

    ASSERT_TRUE(server->setOutputEdid({}));
    EXPECT_TRUE(eventually([&] { return displays->hardware(left) == DisplayHardware{}; }));
}

TEST_F(LinuxDisplaysTest, ADockStrutShrinksOnlyTheUsableAreaOfItsMonitor) {
    // A 30-pixel bar along the top of the left monitor.
    const xcb_window_t dock = mapDock({0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0});
    EXPECT_TRUE(eventually([&] { return screenOf(left).usableFrame == Rect(-1280, 176, 1280, 994); }))
        << "usable " << screenOf(left).usableFrame.minY() << " " << screenOf(left).usableFrame.height();
    EXPECT_EQ(screenOf(left).frame, Rect(-1280, 176, 1280, 1024));
    EXPECT_EQ(screenOf(right).usableFrame, Rect(0, 0, 1920, 1200));

    setStrut(dock, {0, 0, 60, 0, 0, 0, 0, 0, 0, 1279, 0, 0});
    EXPECT_TRUE(eventually([&] { return screenOf(left).usableFrame == Rect(-1280, 176, 1280, 964); }));

    // A dock that hides gives its room back, and takes it again when it shows.
    xcb_unmap_window(connection->get(), dock);
    xcb_flush(connection->get());
    EXPECT_TRUE(eventually([&] { return screenOf(left).usableFrame == Rect(-1280, 176, 1280, 1024); }));
    xcb_map_window(connection->get(), dock);
    xcb_flush(connection->get());
    EXPECT_TRUE(eventually([&] { return screenOf(left).usableFrame == Rect(-1280, 176, 1280, 964); }));

    xcb_destroy_window(connection->get(), dock);
    xcb_flush(connection->get());
    EXPECT_TRUE(eventually([&] { return screenOf(left).usableFrame == Rect(-1280, 176, 1280, 1024); }));
}

// A shell that draws its own panel (GNOME Shell's top bar) has no dock window to carry a strut: the work
// area it publishes for each monitor tells what the panel takes.
TEST_F(LinuxDisplaysTest, AWorkAreaTheShellPublishesShrinksTheUsableAreaOfItsMonitor) {
    xcb_connection_t* c = connection->get();
    const xcb_atom_t workAreas = internAtom(c, "_GTK_WORKAREAS_D0");
    ASSERT_NE(workAreas, XCB_NONE);
    const auto publish = [&](const std::vector<std::uint32_t>& areas) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, connection->root(), workAreas, XCB_ATOM_CARDINAL, 32,
                            static_cast<std::uint32_t>(areas.size()), areas.data());
        xcb_flush(c);
    };
    // A 32-pixel bar along the top of the primary monitor, and nothing on the left one.
    publish({0, 0, 1280, 1024, 1280, 32, 1920, 1168});
    EXPECT_TRUE(eventually([&] { return screenOf(right).usableFrame == Rect(0, 0, 1920, 1168); }));
    EXPECT_EQ(screenOf(right).frame, Rect(0, 0, 1920, 1200));
    EXPECT_EQ(screenOf(left).usableFrame, Rect(-1280, 176, 1280, 1024));

    // A dock's strut still counts where the shell's work area leaves more room.
    const xcb_window_t dock = mapDock({0, 0, 60, 0, 0, 0, 0, 0, 0, 1279, 0, 0});
    EXPECT_TRUE(eventually([&] { return screenOf(left).usableFrame == Rect(-1280, 176, 1280, 964); }));
    EXPECT_EQ(screenOf(right).usableFrame, Rect(0, 0, 1920, 1168));
    xcb_destroy_window(c, dock);

    xcb_delete_property(c, connection->root(), workAreas);
    xcb_flush(c);
    EXPECT_TRUE(eventually([&] { return screenOf(right).usableFrame == Rect(0, 0, 1920, 1200); }));
    EXPECT_TRUE(eventually([&] { return screenOf(left).usableFrame == Rect(-1280, 176, 1280, 1024); }));
}

TEST_F(LinuxDisplaysTest, MonitorsAddedOrRemovedAtRunTimeAreSeenWithinASecond) {
    ASSERT_TRUE(server->setMonitor("M2", {0, 1024, 640, 176}));
    EXPECT_TRUE(eventually([&] { return displays->activeDisplays().size() == 3; }, std::chrono::seconds(1)));
    const DisplayId added = displays->activeDisplays()[2];
    EXPECT_EQ(displays->bounds(added), Rect(-1280, 1024, 640, 176));

    ASSERT_TRUE(server->deleteMonitor("M2"));
    EXPECT_TRUE(eventually([&] { return displays->activeDisplays().size() == 2; }, std::chrono::seconds(1)));
    EXPECT_EQ(displays->bounds(added), std::nullopt);
    // The others keep their ids.
    EXPECT_EQ(displays->activeDisplays(), (std::vector<DisplayId>{right, left}));
}

TEST_F(LinuxDisplaysTest, ReadsComeFromWhatWasLastSeenWithoutAskingTheServer) {
    const auto before = displays->screens();
    // While another client holds the server, a read that asked it would wait for the grab to end.
    const auto readAll = [&] {
        return std::tuple{displays->screens(), displays->primaryOrigin(), displays->bounds(left)};
    };
    std::future<decltype(readAll())> read;
    {
        const ServerGrab hold(*connection);
        read = std::async(std::launch::async, readAll);
        EXPECT_EQ(read.wait_for(std::chrono::seconds(2)), std::future_status::ready)
            << "the read waited for the server";
    }
    EXPECT_EQ(read.get(),
              std::tuple(before, std::optional(Point{1280, 0}), std::optional(Rect(-1280, 0, 1280, 1024))));
}

TEST(LinuxDisplaysServerGoneTest, AServerThatGoesAwayLeavesNoDisplaysAndOneLine) {
    if (const auto missing = PrivateXServer::missingTools(WindowManager::none); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    auto server = std::make_unique<PrivateXServer>();
    ASSERT_EQ(server->failure(), "");
    LinuxDisplays displays(log, server->display());
    EXPECT_EQ(displays.activeDisplays().size(), 1u);

    server.reset();
    EXPECT_TRUE(eventually([&] { return displays.activeDisplays().empty(); }));
    EXPECT_TRUE(displays.screens().empty());
    EXPECT_EQ(displays.primaryOrigin(), std::nullopt);
    EXPECT_THAT(
        logMessages(log),
        ElementsAre("Displays: not available without an X11 desktop (the connection to the X server broke)"));
}

} // namespace
} // namespace fw
