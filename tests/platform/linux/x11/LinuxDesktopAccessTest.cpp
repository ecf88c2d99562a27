#include "platform/linux/LinuxDesktopAccess.h"

#include "support/PrivateXServer.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class LinuxDesktopAccessTest : public testing::Test {
protected:
    static void SetUpTestSuite() { server = PrivateXServer::startIfInstalled({}); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override {
        if (!server) {
            GTEST_SKIP() << PrivateXServer::missingTools(WindowManager::none);
        }
        ASSERT_EQ(server->failure(), "");
    }

    static inline std::unique_ptr<PrivateXServer> server;
};

TEST_F(LinuxDesktopAccessTest, AnXvfbServerOffersXInputAndXTest) {
    LinuxDesktopAccess access(server->display());
    const DesktopReadings readings = access.read();
    EXPECT_EQ(readings.display, server->display());
    ASSERT_TRUE(readings.xinput.has_value());
    EXPECT_EQ(readings.xinput->substr(0, 2), "2.");
    EXPECT_TRUE(readings.xinputUsable);
    EXPECT_TRUE(readings.xtest);
    EXPECT_LE(readings.readableTrackpads, readings.trackpads);
}

TEST_F(LinuxDesktopAccessTest, WithoutAnXServerItSaysWhy) {
    struct Case {
        const char* name;
        X11Display display;
        std::string problem;
    };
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

} // namespace
} // namespace fw
