/*
 * Checks that the test support's private X server comes up with the monitors and window manager
 * its options ask for, lets monitors be added and removed while it runs, and can run with no
 * window manager while cutting off its connections when it ends. The monitors helper reads RandR's
 * monitor list through a suite connection for the tests to compare.
 */
#include "support/PrivateXServer.h"

#include <gtest/gtest.h>
#include <xcb/randr.h>

namespace fw {
namespace {

struct SeenMonitor {
    int x, y, width, height;
    bool primary;
    bool operator==(const SeenMonitor&) const = default;
};

std::vector<SeenMonitor> monitors(const XcbConnection& connection) {
    // The 1 asks RandR for active monitors only.
    XcbReply<xcb_randr_get_monitors_reply_t> reply{xcb_randr_get_monitors_reply(
        connection.get(), xcb_randr_get_monitors(connection.get(), connection.root(), 1), nullptr)};
    std::vector<SeenMonitor> seen;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        seen.push_back({it.data->x, it.data->y, it.data->width, it.data->height, it.data->primary != 0});
    }
    // Sorting by x makes the list run left to right whatever order the server reports; the two
    // screens here never share an x.
    std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    return seen;
}

class PrivateXServerTest : public XServerSuite<PrivateXServerTest> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1200, true}},
                .windowManager = WindowManager::openbox};
    }
};

TEST_F(PrivateXServerTest, ComesUpWithItsMonitorsAndItsWindowManager) {
    EXPECT_EQ(monitors(*connection),
              (std::vector<SeenMonitor>{{0, 0, 1280, 1024, false}, {1280, 0, 1920, 1200, true}}));
    // 3200 is 1280 + 1920 side by side, and 1200 is the taller of the two heights.
    EXPECT_EQ(connection->screen().width_in_pixels, 3200);
    EXPECT_EQ(connection->screen().height_in_pixels, 1200);
    // Only a running window manager sets this root property, so its window is present here but
    // absent in the bare test.
    EXPECT_TRUE(windowProperty(
        readProperty(connection->get(), connection->root(), (*connection)[Atom::netSupportingWmCheck])
            .get()));
}

TEST_F(PrivateXServerTest, MonitorsComeAndGoAtRunTime) {
    // The extra monitor sits under the first screen: 1024 + 176 ends at the root's 1200 height.
    ASSERT_TRUE(server->setMonitor("extra", {0, 1024, 640, 176}));
    EXPECT_EQ(monitors(*connection).size(), 3u);
    ASSERT_TRUE(server->deleteMonitor("extra"));
    EXPECT_EQ(monitors(*connection).size(), 2u);
}

TEST(PrivateXServerBareTest, RunsWithoutAWindowManagerAndEndsWithItsOwner) {
    if (const auto missing = PrivateXServer::missingTools(WindowManager::none); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    // A connection made while the server ran breaks when its owner ends it. (Reconnecting by display number
    // proves nothing: a suite running beside this one may take the freed number at once.)
    std::unique_ptr<XcbConnection> survivor;
    {
        PrivateXServer server;
        ASSERT_EQ(server.failure(), "");
        auto connection = XcbConnection::open(server.display());
        ASSERT_TRUE(connection) << connection.error();
        EXPECT_EQ((*connection)->screen().width_in_pixels, 1920);
        EXPECT_FALSE(windowProperty(readProperty((*connection)->get(), (*connection)->root(),
                                                 (**connection)[Atom::netSupportingWmCheck])
                                        .get()));
        survivor = std::move(*connection);
    }
    // A round trip makes xcb notice the closed socket; the reply is null then and freeing it does
    // nothing.
    free(xcb_get_input_focus_reply(survivor->get(), xcb_get_input_focus(survivor->get()), nullptr));
    EXPECT_TRUE(survivor->broken());
}

} // namespace
} // namespace fw
