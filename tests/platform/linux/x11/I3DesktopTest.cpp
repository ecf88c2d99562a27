#include "platform/linux/LinuxDisplays.h"
#include "support/DockWindow.h"
#include "support/Eventually.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fw {
namespace {

// i3 keeps its bar off its client list, in a frame of its own: the strut of such a dock still reserves its
// edge, also for a dock that comes after the displays were first read.
class LinuxDisplaysUnderI3Test : public XServerSuite<LinuxDisplaysUnderI3Test> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1280, 800, true}}, .windowManager = WindowManager::i3};
    }
};

TEST_F(LinuxDisplaysUnderI3Test, ADockKeptOffTheClientListReservesItsEdge) {
    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    LinuxDisplays displays(log, server->display());
    ASSERT_EQ(displays.screens().size(), 1u);
    EXPECT_EQ(displays.screens().front().usableFrame, Rect(0, 0, 1280, 800));

    const xcb_window_t bar =
        mapDock(*connection, {0, 776, 1280, 24}, {0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1279});
    ASSERT_NE(bar, XCB_NONE);
    const auto clients = propertyValues32(
        readProperty(connection->get(), connection->root(), (*connection)[Atom::netClientList]).get(),
        XCB_ATOM_WINDOW);
    ASSERT_TRUE(!clients || std::ranges::find(*clients, bar) == clients->end()) << "i3 listed its dock";
    // Usable frames count y upwards from the bottom of the primary monitor.
    EXPECT_TRUE(eventually([&] { return displays.screens().front().usableFrame == Rect(0, 24, 1280, 776); }));

    xcb_destroy_window(connection->get(), bar);
    xcb_flush(connection->get());
    EXPECT_TRUE(eventually([&] { return displays.screens().front().usableFrame == Rect(0, 0, 1280, 800); }));
}

} // namespace
} // namespace fw
