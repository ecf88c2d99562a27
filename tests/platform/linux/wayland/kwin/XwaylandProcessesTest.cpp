#include "platform/linux/wayland/kwin/XwaylandProcesses.h"

#include "support/LogMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

// Where KWin's Xwayland is not found, a window has no process from it, the log says so once, and each
// window asked about later looks again.
TEST(XwaylandProcessesTest, WithoutKWinsXwaylandTheLogSaysSoOnce) {
    EventLog log(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
    int looked = 0;
    XwaylandProcesses processes(log, [&looked] {
        ++looked;
        return std::optional<std::string>();
    });
    EXPECT_EQ(processes.processOf(0x400001), std::nullopt);
    EXPECT_EQ(processes.processOf(0x400002), std::nullopt);
    EXPECT_EQ(looked, 2);
    EXPECT_THAT(logMessages(log),
                ::testing::ElementsAre("KWin: the X display of its Xwayland is not found, so an X11 window "
                                       "whose program does not name its process is known by its application "
                                       "only"));
}

} // namespace
} // namespace fw
