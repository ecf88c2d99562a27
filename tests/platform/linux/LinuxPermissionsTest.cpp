#include "platform/linux/LinuxPermissions.h"

#include "support/LogMessages.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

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
    EXPECT_THAT(logMessages(log), ElementsAre(HasSubstr("Accessibility: nothing to grant on X11")));
}

TEST_F(LinuxPermissionsTest, OffX11NothingIsTrustedAndTheSettingsSayWhatIsNeeded) {
    LinuxPermissions permissions(log, tl::unexpected(std::string("the session is Wayland")));
    EXPECT_FALSE(permissions.isTrusted());
    EXPECT_FALSE(permissions.requestTrust());
    permissions.openAccessibilitySettings();
    EXPECT_THAT(logMessages(log),
                ElementsAre("Permissions: not available without an X11 desktop (the session is Wayland)",
                            HasSubstr("choose the desktop's \"on Xorg\" session")));
}

} // namespace
} // namespace fw
