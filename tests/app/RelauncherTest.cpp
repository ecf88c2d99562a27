#include "app/Relauncher.h"

#include "log/EventLog.h"
#include "platform/fake/FakeJournal.h"
#include "platform/fake/FakeProcessLauncher.h"
#include "support/LogMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

class RelauncherTest : public testing::Test {
protected:
    FakeJournal journal;
    FakeProcessLauncher launcher{journal};
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    // A path a shell would split and run a second command from, were it part of the command.
    const std::string program = "/opt/Fern \"wright\"; touch $HOME/x/fernwright";
    Relauncher relauncher{program, launcher, log, [this] { journal.record("quit"); }};
};

TEST_F(RelauncherTest, RestartsThroughAShellThatGetsThePathAsAnArgumentThenQuits) {
    relauncher.relaunch();
    ASSERT_EQ(launcher.launches().size(), 1u);
    const auto& launch = launcher.launches().front();
    EXPECT_EQ(launch.path, "/bin/sh");
    EXPECT_EQ(launch.arguments,
              (std::vector<std::string>{"-c", "sleep 0.7; exec \"$1\"", "fernwright-relaunch", program}));
    EXPECT_EQ(journal.entries().back(), "quit");
    EXPECT_THAT(logMessages(log),
                testing::ElementsAre("[ax] gate: user chose Relaunch (bundle=" + program + ")"));
}

TEST_F(RelauncherTest, QuitsEvenWhenTheShellCannotStart) {
    journal.fail("launch");
    relauncher.relaunch();
    EXPECT_EQ(journal.entries().back(), "quit");
    EXPECT_EQ(logMessages(log).size(), 2u);
}

} // namespace
} // namespace fw
