/*
 * Checks how CompositorDisplays combines the screen list from a fake compositor channel with EDID
 * files in a temporary DRM-style folder to give display ids, bounds, hardware identity and screen
 * descriptions. The fixture lays out connector folders and the compositor's screens. Each test
 * then changes the fake's screen list, its answering flag or the desktop's identity source, and
 * compares what activeDisplays, bounds, hardware and screens return. Ids from one call are
 * compared with ids from a later call to show that a display keeps its number across a replug.
 */
#include "platform/linux/wayland/CompositorDisplays.h"

#include "support/EdidBytes.h"
#include "support/FakeCompositorWindows.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fw {
namespace {

// A laptop panel on the left of an external monitor that is the primary one, as the kernel's DRM folder
// shows them: the monitor's connector carries an EDID, the panel's is empty.
class CompositorDisplaysTest : public ::testing::Test {
protected:
    // Members, including displays, are built before this body runs, so these files exist only by
    // the time each test makes its first query.
    CompositorDisplaysTest() {
        writeEdid("card1-DP-2", edidBytes("DEL", 0x40B9, 123456, "DELL U2720Q"));
        // The panel's connector gets an empty edid file, which is why its hardware comes out as
        // DisplayHardware{} below.
        writeEdid("card1-eDP-1", {});
        // HDMI-A-1 has an EDID but no compositor screen until the replug test adds the tv, whose
        // model 1 it then checks.
        writeEdid("card1-HDMI-A-1", edidBytes("GSM", 1, 2));
        std::filesystem::create_directories(drm / "version");
        // The monitor comes first, so ids[0] is the monitor and ids[1] the panel in the tests.
        channel.screenList = {monitor, panel};
    }

    // Creates the connector folder first, then writes the bytes raw; an empty vector leaves an
    // empty edid file.
    void writeEdid(const std::string& connector, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(drm / connector);
        std::ofstream(drm / connector / "edid", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    TemporaryFolder drm;
    FakeCompositorWindows channel;
    // The second rectangle is 40 pixels shorter than the first, and true marks the screen from
    // which screens() counts coordinates.
    const CompositorScreen monitor{"DP-2", {0, 0, 2560, 1440}, {0, 0, 2560, 1400}, true};
    const CompositorScreen panel{"eDP-1", {-1920, 360, 1920, 1080}, {-1920, 360, 1920, 1080}, false};
    // Declared last so that channel and drm are built before displays takes them.
    CompositorDisplays displays{channel, drm.path()};
};

TEST_F(CompositorDisplaysTest, ScreensAreTheCompositorsIdentifiedByTheirConnectorsEdid) {
    const auto ids = displays.activeDisplays();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(displays.bounds(ids[0]), monitor.geometry);
    EXPECT_EQ(displays.bounds(ids[1]), panel.geometry);
    // The vendor's three letters are packed five bits each, counting A as 1: D=4, E=5, L=12 gives
    // 4<<10 | 5<<5 | 12 = 4268.
    EXPECT_EQ(
        displays.hardware(ids[0]),
        (DisplayHardware{('D' - 'A' + 1) << 10 | ('E' - 'A' + 1) << 5 | ('L' - 'A' + 1), 0x40B9, 123456}));
    EXPECT_EQ(displays.hardware(ids[1]), DisplayHardware{});

    // Screen coordinates count upward from the primary screen's bottom edge.
    EXPECT_EQ(displays.screens(),
              (std::vector<ScreenInfo>{{ids[0], "DELL U2720Q", {0, 0, 2560, 1440}, {0, 40, 2560, 1400}},
                                       {ids[1], "eDP-1", {-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1080}}}));
}

TEST_F(CompositorDisplaysTest, AMonitorPluggedOutAndInIsSeenAndKeepsItsNumber) {
    const auto before = displays.activeDisplays();
    // Unplugging the monitor leaves only the panel, which keeps the id it had.
    channel.screenList = {panel};
    EXPECT_EQ(displays.activeDisplays(), std::vector<DisplayId>{before[1]});
    EXPECT_EQ(displays.bounds(before[0]), std::nullopt);
    EXPECT_EQ(displays.hardware(before[0]), std::nullopt);

    const CompositorScreen tv{"HDMI-A-1", {2560, 0, 1920, 1080}, {2560, 0, 1920, 1080}, false};
    channel.screenList = {monitor, panel, tv};
    const auto after = displays.activeDisplays();
    ASSERT_EQ(after.size(), 3u);
    // The monitor comes back under its earlier id, and the new tv is appended after the two known
    // displays.
    EXPECT_EQ((std::vector<DisplayId>{after[0], after[1]}), before);
    EXPECT_EQ(displays.hardware(after[2])->model, 1u);
}

TEST_F(CompositorDisplaysTest, AScreenWithoutAnEdidTakesWhatTheDesktopTellsOfIt) {
    const MonitorIdentity told{{0x06af, 0x12ed, 0}, "Built-in display"};
    // The third argument maps connector names to the identity the desktop reports; DP-2's entry is
    // there only to be overridden by its EDID.
    CompositorDisplays desktops{channel, drm.path(), [&] {
                                    return std::map<std::string, MonitorIdentity>{
                                        {"eDP-1", told}, {"DP-2", {{1, 2, 3}, "Dell 27\""}}};
                                }};
    const auto ids = desktops.activeDisplays();
    ASSERT_EQ(ids.size(), 2u);
    // The EDID wins where the kernel shows one: the X11 session identifies the display by it too.
    EXPECT_EQ(desktops.hardware(ids[0])->model, 0x40B9u);
    // The panel's edid file is empty, so the desktop's hardware and name are used for it.
    EXPECT_EQ(desktops.hardware(ids[1]), told.hardware);
    const auto screens = desktops.screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].name, "DELL U2720Q");
    EXPECT_EQ(screens[1].name, "Built-in display");
}

TEST_F(CompositorDisplaysTest, ACompositorThatDoesNotAnswerHasNoDisplays) {
    channel.answering = false;
    EXPECT_TRUE(displays.activeDisplays().empty());
    EXPECT_TRUE(displays.screens().empty());
}

} // namespace
} // namespace fw
