/*
 * Checks LinuxPermissions: whether the program is trusted to read and post input, and the line
 * openAccessibilitySettings logs. On X11 the fixture's private X server, with one 800x600 screen,
 * is enough for trust. Without an X display, Wayland trust needs a readable keyboard plus a way to
 * post, either the desktop's input service or the program's own uinput devices, each supplied as a
 * lambda.
 */
#include "platform/linux/LinuxPermissions.h"

#include "support/LogMessages.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"
#include "support/UmockdevTestbed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class LinuxPermissionsTest : public XServerSuite<LinuxPermissionsTest> {
public:
    static XServerOptions serverOptions() { return {.screens = {{0, 0, 800, 600}}}; }

protected:
    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
};

TEST_F(LinuxPermissionsTest, AnXServerWithXInput2AndXTestIsTrusted) {
    LinuxPermissions permissions(log, server->display());
    EXPECT_TRUE(permissions.isTrusted());
    EXPECT_TRUE(permissions.requestTrust());
    permissions.openAccessibilitySettings();
    // With trust already given, the settings request only logs that there is nothing to grant.
    EXPECT_THAT(logMessages(log), ElementsAre(HasSubstr("Accessibility: nothing to grant on X11")));
}

TEST_F(LinuxPermissionsTest, OffX11NothingIsTrustedAndTheSettingsSayWhatIsNeeded) {
    // The display is given as an error, which makes the session non-X11.
    LinuxPermissions permissions(log, tl::unexpected(std::string("the session is Wayland")));
    EXPECT_FALSE(permissions.isTrusted());
    EXPECT_FALSE(permissions.requestTrust());
    permissions.openAccessibilitySettings();
    // The line tells the user to pick the desktop's Xorg session.
    EXPECT_THAT(logMessages(log), ElementsAre(HasSubstr("choose the desktop's \"on Xorg\" session")));
}

// On Wayland: a keyboard to read and a way to post: the program's own devices, where they could be made
// (a writable /dev/uinput that makes none is no way to post), or the desktop's own service, as GNOME's remote
// desktop.
TEST(LinuxPermissionsWaylandTest, AReadableKeyboardAndAWayToPostAreTrusted) {
    FW_INSIDE_UMOCKDEV();
    struct Case {
        bool keyboard;
        bool desktopPosts;
        bool ownDevices;
        bool trusted;
        const char* says;
    };
    // Trust needs the keyboard and at least one way to post. The logged line names the part that
    // is lacking, so a case with a way to post but no keyboard is still refused.
    const Case cases[] = {
        {true, true, false, true,
         "nothing to grant — Fernwright reads the keyboards and posts through the desktop's"},
        {true, false, true, true,
         "nothing to grant — Fernwright reads the keyboards and posts through /dev/uinput"},
        {true, false, false, false, "posts through /dev/uinput (the udev rule"},
        {false, true, false, false, "posts through the desktop's own input service"},
        {false, false, true, false, "posts through /dev/uinput (the udev rule"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.keyboard << c.desktopPosts << c.ownDevices);
        // Each case gets a fresh testbed, and the keyboard fixture is added only where the case
        // wants one.
        fw::testing::UmockdevTestbed bed;
        if (c.keyboard) {
            bed.addFromFile(std::string(FW_FIXTURES_DIR) + "/evdev/keyboard.umockdev");
        }
        // A fresh log per case lets ElementsAre see only this case's line.
        EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; },
                     EventLog::Echo::none};
        LinuxPermissions permissions(
            log, tl::unexpected(std::string("the session is Wayland")), true, [&c] { return c.desktopPosts; },
            [&c] { return c.ownDevices; });
        EXPECT_EQ(permissions.isTrusted(), c.trusted);
        permissions.openAccessibilitySettings();
        EXPECT_THAT(logMessages(log), ElementsAre(HasSubstr(c.says)));
    }
}

} // namespace
} // namespace fw
