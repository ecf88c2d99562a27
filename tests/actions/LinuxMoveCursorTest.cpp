// The pointer actions on a real X server: the Linux displays and pointer behind the platform seam.

#include "actions/LinuxActionsHarness.h"
#include "support/EdidBytes.h"
#include "support/LogMessages.h"
#include "support/PrivateXServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::ElementsAre;

// Two monitors side by side: the left one (X 0,0, 1280×1024) reports a Dell EDID, the right one
// (X 1280,0, 1920×1200) is primary. No window is focused.
class LinuxMoveCursorTest : public XServerSuite<LinuxMoveCursorTest> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1200, true}}};
    }

protected:
    void SetUpWithServer() override {
        ASSERT_TRUE(server->setOutputEdid(edidBytes("DEL", 0xA0C2, 0x4C4A3153, "DELL U2720Q")));
        harness.emplace(server->display());
    }

    void moveCursor(double x, double y, std::optional<ScreenTarget> screen) {
        harness->run({MoveCursorAction{x, y, std::move(screen)}});
    }
    // The actions' own lines, without what services not built for Linux yet say.
    std::vector<std::string> cursorLines() const {
        std::vector<std::string> lines;
        for (auto& line : logMessages(harness->log)) {
            if (line.starts_with("Move cursor")) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::optional<LinuxActionsHarness> harness;
};

TEST_F(LinuxMoveCursorTest, AScreenTargetMovesTheRealPointerFromThatDisplaysCorner) {
    moveCursor(100, 50, ScreenTarget::specific({0x10AC, 0xA0C2, 0x4C4A3153, std::nullopt}));
    EXPECT_EQ(serverPointer(), (Point{100, 50}));
    moveCursor(10, 20, ScreenTarget::pointerScreen()); // still on the left monitor
    EXPECT_EQ(serverPointer(), (Point{10, 20}));
    moveCursor(100, 50, std::nullopt); // global: from the primary's corner
    EXPECT_EQ(serverPointer(), (Point{1380, 50}));
    moveCursor(10, 20, ScreenTarget::pointerScreen());
    EXPECT_EQ(serverPointer(), (Point{1290, 20}));
    // No focused window: the zero rectangle, which lies on the first display, the primary.
    moveCursor(5, 5, ScreenTarget::windowScreen());
    EXPECT_EQ(serverPointer(), (Point{1285, 5}));
    EXPECT_TRUE(cursorLines().empty());
}

TEST_F(LinuxMoveCursorTest, APointerOutsideEveryMonitorOrAnAbsentScreenLeavesThePointerWhereItIs) {
    ASSERT_TRUE(harness->platform.pointer().warp({-1200, 1100})); // below the shorter left monitor
    EXPECT_EQ(serverPointer(), (Point{80, 1100}));
    moveCursor(10, 20, ScreenTarget::pointerScreen());
    moveCursor(10, 20, ScreenTarget::specific({1, 2, 3, "Projector"}));
    EXPECT_EQ(serverPointer(), (Point{80, 1100}));
    EXPECT_THAT(cursorLines(),
                ElementsAre("Move cursor: target screen isn't connected \u2014 cursor left where it is",
                            "Move cursor: target screen isn't connected \u2014 cursor left where it is"));
}

} // namespace
} // namespace fw
