/*
 * Tests Relauncher, which restarts the program by starting /bin/sh -c with a fixed command,
 * passing the program path and the old process id as arguments rather than inside the command
 * text, and then quits even if that start fails. The fixture records launches and the quit in one
 * fake journal. A second test runs the real command with a shell and a sleeping process.
 */
#include "app/Relauncher.h"

#include "log/EventLog.h"
#include "platform/fake/FakeJournal.h"
#include "platform/fake/FakeProcessLauncher.h"
#include "support/LogMessages.h"
#include "support/Subprocess.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

class RelauncherTest : public testing::Test {
protected:
    FakeJournal journal;
    FakeProcessLauncher launcher{journal};
    // No log file, a fixed zero time and no echo: messages are read back with logMessages.
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    // A path a shell would split and run a second command from, were it part of the command.
    const std::string program = "/opt/Fern \"wright\"; touch $HOME/x/fernwright";
    // 4242 is passed on as the process id to wait for; quit is journaled so its order after the
    // launch can be checked.
    Relauncher relauncher{program, 4242, launcher, log, [this] { journal.record("quit"); }};
};

TEST_F(RelauncherTest, RestartsThroughAShellThatGetsThePathAsAnArgumentThenQuits) {
    relauncher.relaunch();
    ASSERT_EQ(launcher.launches().size(), 1u);
    const auto& launch = launcher.launches().front();
    EXPECT_EQ(launch.path, "/bin/sh");
    EXPECT_EQ(launch.arguments,
              (std::vector<std::string>{"-c", Relauncher::command, "fernwright-relaunch", program, "4242"}));
    EXPECT_EQ(journal.entries().back(), "quit");
    EXPECT_THAT(logMessages(log),
                testing::ElementsAre("[ax] gate: user chose Relaunch (bundle=" + program + ")"));
}

TEST_F(RelauncherTest, QuitsEvenWhenTheShellCannotStart) {
    journal.fail("launch");
    relauncher.relaunch();
    EXPECT_EQ(journal.entries().back(), "quit");
    // A failed start adds a second message beside the Relaunch choice.
    EXPECT_EQ(logMessages(log).size(), 2u);
}

// The shell's command itself, run for real: the program starts from a path no shell word could hold, and
// only once the process it replaces has ended.
TEST(RelauncherShellTest, StartsTheProgramOnceTheOldProcessHasEnded) {
    const TemporaryFolder folder;
    const std::filesystem::path started = folder.path() / "started";
    // The name holds quotes, a semicolon, command substitutions and an unmatched quote; the script
    // only touches the started file.
    const std::filesystem::path program = folder.path() / "Fern \"wright\"; echo $(id) `id` 'x";
    std::ofstream(program) << "#!/bin/sh\ntouch '" << started.string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    Subprocess old({"/bin/sleep", "30"});
    Subprocess shell({Relauncher::shell, "-c", Relauncher::command, "fernwright-relaunch", program.string(),
                      std::to_string(old.pid())});
    // Still running after 1.2 seconds while the sleep lives, so the command waits for that
    // process.
    EXPECT_EQ(shell.wait(std::chrono::milliseconds(1200)), std::nullopt) << "waits while the old one runs";
    EXPECT_FALSE(std::filesystem::exists(started));
    old.stop();
    // Once the old process is stopped, the shell exits with 0 and the program has run.
    EXPECT_EQ(shell.wait(), 0);
    EXPECT_TRUE(std::filesystem::exists(started));
}

} // namespace
} // namespace fw
