#include "platform/linux/wayland/kwin/XwaylandProcesses.h"

#include "support/LogMessages.h"
#include "support/PrivateXServer.h"
#include "support/TestWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fw {
namespace {

EventLog quietLog() {
    return EventLog(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
}

// Where KWin's Xwayland is not found, a window has no process from it and the log says so once. Looking
// costs a bus call and a walk of every process, and a push names every window: only a window not asked about
// before, or a KWin that started again, looks again.
TEST(XwaylandProcessesTest, WithoutKWinsXwaylandOnlyANewWindowLooksAgain) {
    EventLog log = quietLog();
    int looked = 0;
    XwaylandProcesses processes(log, [&looked] {
        ++looked;
        return std::optional<std::string>();
    });
    struct Step {
        std::uint32_t window;
        bool kwinStartedAgain;
        int looked;
    };
    const Step steps[] = {
        {0x400001, false, 1}, {0x400001, false, 1}, {0x400002, false, 2},
        {0x400001, false, 2}, {0x400002, false, 2}, {0x400001, true, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << std::hex << step.window << " after " << step.looked);
        if (step.kwinStartedAgain) {
            processes.lookAgain();
        }
        EXPECT_EQ(processes.processOf(step.window), std::nullopt);
        EXPECT_EQ(looked, step.looked);
    }
    EXPECT_THAT(logMessages(log),
                ::testing::ElementsAre("KWin: the X display of its Xwayland is not found, so an X11 window "
                                       "whose program does not name its process is known by its application "
                                       "only"));
}

// KWin starts Xwayland for its first X11 client, after windows were already asked about: the new client's
// window finds it, and then windows asked about before are answered too.
TEST(XwaylandProcessesTest, AnXwaylandThatStartsLaterIsFoundByTheNextNewWindow) {
    const auto server = PrivateXServer::startIfInstalled({});
    if (!server) {
        GTEST_SKIP() << PrivateXServer::missingTools(WindowManager::none);
    }
    ASSERT_EQ(server->failure(), "");
    EventLog log = quietLog();
    std::optional<std::string> display;
    int looked = 0;
    XwaylandProcesses processes(log, [&] {
        ++looked;
        return display;
    });
    TestWindow first(server->display(), {.pid = 0});
    ASSERT_EQ(first.failure(), "");
    EXPECT_EQ(processes.processOf(first.id()), std::nullopt);

    display = server->display();
    EXPECT_EQ(processes.processOf(first.id()), std::nullopt);
    EXPECT_EQ(looked, 1);
    TestWindow second(server->display(), {.pid = 0});
    ASSERT_EQ(second.failure(), "");
    EXPECT_EQ(processes.processOf(second.id()), ::getpid());
    EXPECT_EQ(processes.processOf(first.id()), ::getpid());
    EXPECT_EQ(looked, 2);
}

} // namespace
} // namespace fw
