/*
 * Tests LinuxPointer on a private X server whose primary monitor sits at X 1280, so a global point
 * is moved 1280 to the right in X. The suite also checks that warps round to whole pixels and stop
 * at the 3200 × 1200 screen's edge. Values X cannot hold, and NaN, are refused. Without a display,
 * the pointer reads the origin and refuses to move, logging nothing.
 */
#include "platform/linux/LinuxPointer.h"

#include "support/LogMessages.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"

#include <gtest/gtest.h>
#include <limits>

namespace fw {
namespace {

// The primary monitor is the right one, at X (1280, 0): global coordinates count from there.
class LinuxPointerTest : public XServerSuite<LinuxPointerTest> {
public:
    // Side by side the monitors make a 3200 × 1200 screen; the true flag marks the right one as
    // primary.
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1200, true}}};
    }

protected:
    void SetUpWithServer() override {
        displays.emplace(log, server->display());
        // The pointer is built from the displays, so they are emplaced first.
        pointer.emplace(log, server->display(), *displays);
    }

    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    std::optional<LinuxDisplays> displays;
    std::optional<LinuxPointer> pointer;
};

TEST_F(LinuxPointerTest, WarpsInGlobalCoordinatesAndReadsBack) {
    struct Case {
        Point global, x;
    };
    // {-1200, 1100} lies below the 1024-high left monitor yet inside the 1200-high screen; {0.4,
    // 0.6} rounds to {0, 1}.
    const Case cases[] = {
        {{100, 50}, {1380, 50}},     // on the primary
        {{-1000, 500}, {280, 500}},  // on the monitor left of it
        {{-1200, 1100}, {80, 1100}}, // on the screen but outside every monitor
        {{0.4, 0.6}, {1280, 1}},     // whole pixels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.global.x << "," << c.global.y);
        ASSERT_TRUE(pointer->warp(c.global));
        EXPECT_EQ(serverPointer(), c.x);
        EXPECT_EQ(pointer->location(), (Point{c.x.x - 1280, c.x.y}));
    }
    EXPECT_TRUE(logMessages(log).empty());
}

TEST_F(LinuxPointerTest, PointsBeyondTheScreenStopAtItsEdgeAndBeyondXAreRefused) {
    ASSERT_TRUE(pointer->warp({5000, -300}));
    // 5000 + 1280 stops at the last column, 3199, and -300 at row 0.
    EXPECT_EQ(serverPointer(), (Point{3199, 0}));
    ASSERT_TRUE(pointer->warp({10, 10}));
    // 40000 + 1280 exceeds X's signed 16-bit coordinates.
    EXPECT_FALSE(pointer->warp({40000, 10}));
    EXPECT_FALSE(pointer->warp({std::numeric_limits<double>::quiet_NaN(), 10}));
    // The refused warps left the pointer where the {10, 10} warp put it.
    EXPECT_EQ(serverPointer(), (Point{1290, 10}));
}

TEST(LinuxPointerWithoutXTest, ReadsTheOriginAndRefusesToMoveLeavingTheSessionLineToSayWhy) {
    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    const X11Display none = tl::unexpected(std::string("the session is Wayland"));
    LinuxDisplays displays(log, none);
    LinuxPointer pointer(log, none, displays);
    // Asked twice, so a repeated call also logs nothing.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(pointer.location(), Point{});
        EXPECT_FALSE(pointer.warp({1, 2}));
    }
    EXPECT_EQ(logMessages(log), std::vector<std::string>{});
}

} // namespace
} // namespace fw
