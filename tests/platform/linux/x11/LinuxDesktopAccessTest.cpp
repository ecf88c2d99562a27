/*
 * Checks what LinuxDesktopAccess::read reports about the desktop. It covers the X display with its
 * XInput and XTest extensions, and why they are missing when there is no server. It also covers
 * the problem and fix that a shell extension's or compositor's channel reports, and the count of
 * trackpads as devices come and go. The X tests share one private server started once for the
 * suite. The others use a private D-Bus session or a umockdev testbed, and the D-Bus test skips
 * when its tools are missing.
 */
#include "platform/linux/LinuxDesktopAccess.h"

#include "support/BusyGnomeShell.h"
#include "support/Eventually.h"
#include "support/PrivateDbusSession.h"
#include "support/PrivateXServer.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/UmockdevTestbed.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class LinuxDesktopAccessTest : public ::testing::Test {
protected:
    // One server serves the whole suite; when startIfInstalled gives none, SetUp turns that into a
    // skip that names the missing tools.
    static void SetUpTestSuite() { server = PrivateXServer::startIfInstalled({}); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override {
        if (!server) {
            GTEST_SKIP() << PrivateXServer::missingTools(WindowManager::none);
        }
        // A server that started but reports a failure stops the test here rather than letting
        // later reads fail obscurely.
        ASSERT_EQ(server->failure(), "");
    }

    static inline std::unique_ptr<PrivateXServer> server;
};

TEST_F(LinuxDesktopAccessTest, AnXvfbServerOffersXInputAndXTest) {
    LinuxDesktopAccess access(server->display());
    const DesktopReadings readings = access.read();
    EXPECT_EQ(readings.display, server->display());
    ASSERT_TRUE(readings.xinput.has_value());
    // Only the major version is checked, so any XInput 2.x reported as text passes.
    EXPECT_EQ(readings.xinput->substr(0, 2), "2.");
    EXPECT_TRUE(readings.xinputUsable);
    EXPECT_TRUE(readings.xtest);
    // Only the relation is checked: readable trackpads never outnumber the trackpads found.
    EXPECT_LE(readings.readableTrackpads, readings.trackpads);
}

TEST_F(LinuxDesktopAccessTest, WithoutAnXServerItSaysWhy) {
    struct Case {
        const char* name;
        X11Display display;
        std::string problem;
    };
    // Two ways to lack a display: an error already known, whose message must come back unchanged,
    // and a display name no server answers, whose message need only be non-empty.
    const Case cases[] = {
        {"the session has none", tl::unexpected(std::string("the session is Wayland")),
         "the session is Wayland"},
        {"the server is not there", std::string(":98765"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinuxDesktopAccess access(c.display);
        const DesktopReadings readings = access.read();
        EXPECT_FALSE(readings.display.has_value());
        EXPECT_FALSE(readings.xinput.has_value());
        EXPECT_FALSE(readings.xtest);
        if (c.problem.empty()) {
            EXPECT_NE(readings.displayProblem, "");
        } else {
            EXPECT_EQ(readings.displayProblem, c.problem);
        }
    }
}

// GNOME Shell counts its extension as running even while it throws at what it is asked: the settings
// window's row says what it fails at, for as long as it does.
TEST(LinuxDesktopAccessGnomeTest, AnExtensionThatRunsButFailsSaysWhatItFailsAt) {
    const auto session = PrivateDbusSession::startIfInstalled();
    if (!session) {
        GTEST_SKIP() << PrivateDbusSession::missingTools();
    }
    // Points this process's session bus at the private one for the test's lifetime, so the access
    // finds the fake shell there.
    const ScopedEnvironmentVariable userBus("DBUS_SESSION_BUS_ADDRESS", session->address().c_str());
    BusyGnomeShell shell(session->address(), false);
    // The failure callback reads this string on each call, so changing it below changes what the
    // next read reports.
    std::string failure = "Windows: x is undefined";
    LinuxDesktopAccess access(tl::unexpected(std::string("the session is Wayland")), "GNOME Shell", true, {},
                              "Fernwright's GNOME Shell extension", [&failure] { return failure; });
    // The answer through the bus may come late, so the expected problem is awaited for up to 20
    // seconds.
    EXPECT_TRUE(eventually(
        [&] { return access.read().channelProblem == "runs but fails at Windows: x is undefined"; },
        std::chrono::seconds(20)));
    // Once the callback returns empty, the very next read shows no problem, with no waiting.
    failure.clear();
    EXPECT_EQ(access.read().channelProblem, "");
}

// Another compositor's channel (sway's socket) says on every read whether it answers, and what mends it
// when it does not.
TEST(LinuxDesktopAccessChannelTest, AChannelThatDoesNotAnswerSaysWhyOnEveryRead) {
    std::string failure = "does not answer (sway closed the connection)";
    LinuxDesktopAccess access(
        tl::unexpected(std::string("the session is Wayland")), "sway", false, {}, "sway's IPC",
        [&failure] { return failure; }, "Start Fernwright again.");
    EXPECT_EQ(access.read().channelProblem, failure);
    EXPECT_EQ(access.read().channelFix, "Start Fernwright again.");
    // Clearing the failure clears the fix along with the problem on the very next read.
    failure.clear();
    EXPECT_EQ(access.read().channelProblem, "");
    EXPECT_EQ(access.read().channelFix, "");
}

TEST(LinuxDesktopAccessTrackpadsTest, TrackpadsAreListedOnceAndFollowedAsTheyComeAndGo) {
    FW_INSIDE_UMOCKDEV();
    const std::string fixtures = std::string(FW_FIXTURES_DIR) + "/evdev/";
    const std::string touchpad =
        "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:05AC:0265.0001/input/input20/event7";
    const std::string mouse = "/sys/devices/virtual/misc/uhid/0005:05AC:0269.0002/input/input21/event8";
    // The testbed starts with one touchpad and one keyboard, and only the touchpad is counted.
    fw::testing::UmockdevTestbed bed;
    bed.addFromFile(fixtures + "touchpad.umockdev");
    bed.addFromFile(fixtures + "keyboard.umockdev");
    LinuxDesktopAccess access(tl::unexpected(std::string("no DISPLAY is set")));
    EXPECT_EQ(access.read().trackpads, 1u);

    // Plugged in and out while the settings window shows: udev's announcements keep the list.
    bed.addFromFile(fixtures + "magic-mouse.umockdev");
    // The mouse joins the testbed first and is then announced; the count follows the announcement,
    // so it is awaited.
    bed.uevent(mouse, "add");
    EXPECT_TRUE(eventually([&] { return access.read().trackpads == 2; }));

    bed.uevent(touchpad, "remove");
    bed.remove(touchpad);
    EXPECT_TRUE(eventually([&] { return access.read().trackpads == 1; }));
    const DesktopReadings readings = access.read();
    EXPECT_LE(readings.readableTrackpads, readings.trackpads);
}

} // namespace
} // namespace fw
