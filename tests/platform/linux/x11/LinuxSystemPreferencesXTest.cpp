/*
 * Tests LinuxSystemPreferences against an xsettingsd daemon on a private X server. The
 * double-click threshold key is read from Net/DoubleClickTime in milliseconds and returned in
 * seconds. It is absent with no daemon, a zero time or no such setting. The daemon takes the
 * settings selection on its own schedule, so reads are polled until they match. A second test
 * follows a reload on SIGHUP, a stopped daemon and a new one, all with the same preferences
 * object.
 */
#include "platform/linux/LinuxSystemPreferences.h"
#include "support/Eventually.h"
#include "support/LogMessages.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"
#include "support/SettingsDaemon.h"
#include "support/TemporaryFolder.h"

#include <csignal>
#include <gtest/gtest.h>

namespace fw {
namespace {

constexpr const char* doubleClick = "com.apple.mouse.doubleClickThreshold";

class LinuxSystemPreferencesXTest : public XServerSuite<LinuxSystemPreferencesXTest> {
public:
    static XServerOptions serverOptions() { return {}; }

protected:
    void SetUpWithServer() override {
        // Without the daemon binary every test here skips rather than fails.
        if (!installed("xsettingsd")) {
            GTEST_SKIP() << "xsettingsd is not installed (scripts/deps.sh installs it)";
        }
    }

    Subprocess serve(const std::string& settings) {
        // The tests rely on the returned Subprocess going out of scope to stop the daemon.
        return serveXSettings(*server, *connection, folder, settings);
    }

    // The speed once the daemon that took the selection has announced itself.
    std::optional<PreferenceValue> announced(LinuxSystemPreferences& preferences,
                                             std::optional<PreferenceValue> expected) {
        std::optional<PreferenceValue> now;
        // Returns the last read, so after a timeout the caller's EXPECT shows the actual value.
        eventually([&] { return (now = preferences.userDefault(doubleClick)) == expected; });
        return now;
    }

    QuietStdout quiet;
    TemporaryFolder folder;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
};

TEST_F(LinuxSystemPreferencesXTest, TheDoubleClickSpeedComesFromTheSettingsDaemonInSeconds) {
    LinuxSystemPreferences preferences(log, server->display());
    EXPECT_EQ(preferences.userDefault(doubleClick), std::nullopt); // no daemon yet
    {
        const auto daemon =
            serve("Net/ThemeName \"Adwaita\"\nNet/DoubleClickTime 400\nNet/CursorBlinkTime 1200\n");
        // 400 ms reads as 0.4 s; the other settings in the file are ignored.
        EXPECT_EQ(announced(preferences, 0.4), PreferenceValue(0.4));
    }
    // Leaving the block stopped the daemon, so the value goes away.
    EXPECT_TRUE(eventually([&] { return preferences.userDefault(doubleClick) == std::nullopt; }));
    {
        const auto daemon = serve("Net/DoubleClickTime 0\n"); // no interval: the reader keeps its default
        EXPECT_EQ(announced(preferences, std::nullopt), std::nullopt);
    }
    {
        const auto daemon = serve("Net/DoubleClickTime 1\n");
        // 1 ms gives 0.001: only a zero interval is dropped.
        EXPECT_EQ(announced(preferences, 0.001), PreferenceValue(0.001));
    }
    {
        const auto daemon = serve("Net/CursorBlinkTime 1200\n");
        EXPECT_EQ(announced(preferences, std::nullopt), std::nullopt);
    }
    // Nothing to say about the double-click speed; the gesture preferences stay absent, said once.
    EXPECT_TRUE(logMessages(log).empty());
    EXPECT_EQ(preferences.userDefault("AppleEnableSwipeNavigateWithScrolls"), std::nullopt);
    EXPECT_EQ(preferences.appValue("com.apple.AppleMultitouchTrackpad", "Clicking"), std::nullopt);
    // Two gesture lookups yield one line: the absence is logged once.
    ASSERT_EQ(logMessages(log).size(), 1u);
    EXPECT_EQ(logMessages(log)[0].rfind("System gestures: ", 0), 0u);
}

// Read once, the speed is read again when the daemon publishes new settings or another daemon serves them,
// with no restart.
TEST_F(LinuxSystemPreferencesXTest, AChangedDoubleClickSpeedIsFollowed) {
    LinuxSystemPreferences preferences(log, server->display());
    auto daemon = serve("Net/DoubleClickTime 400\n");
    ASSERT_EQ(announced(preferences, 0.4), PreferenceValue(0.4));
    EXPECT_EQ(preferences.userDefault(doubleClick), PreferenceValue(0.4));

    // Rewrites the configuration file the daemon was started from.
    folder.put("xsettingsd.conf", "Net/DoubleClickTime 250\n");
    ASSERT_EQ(::kill(daemon.pid(), SIGHUP), 0); // xsettingsd reads its file again
    EXPECT_EQ(announced(preferences, 0.25), PreferenceValue(0.25));

    daemon.stop();
    // Once the daemon stops, the value is gone; the next daemon is then picked up without a new
    // preferences object.
    EXPECT_EQ(announced(preferences, std::nullopt), std::nullopt);
    const auto next = serve("Net/DoubleClickTime 700\n");
    EXPECT_EQ(announced(preferences, 0.7), PreferenceValue(0.7));
}

} // namespace
} // namespace fw
