/*
 * Checks LaunchFailureNotice wrapped around a real LinuxProcessLauncher. Each launch passes
 * through, and one log line is written per program that cannot be started, however often it is
 * tried. The fixture builds a log with a fixed clock and puts the notice over the real launcher,
 * so each test starts from an empty log. For osascript the line adds that AppleScript does not
 * exist on Linux.
 */
#include "platform/linux/LaunchFailureNotice.h"

#include "platform/linux/LinuxProcessLauncher.h"
#include "support/LogMessages.h"
#include "support/QuietStdout.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LaunchFailureNoticeTest : public ::testing::Test {
protected:
    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    LinuxProcessLauncher real;
    LaunchFailureNotice launcher{real, log};
};

TEST_F(LaunchFailureNoticeTest, AProgramThatIsNotThereIsNamedOnceWithWhatToDo) {
    // Linux has no AppleScript, so "Run AppleScript" always meets this.
    ASSERT_FALSE(std::filesystem::exists("/usr/bin/osascript"));
    // Each of three tries returns the system's text for a missing file, yet all three leave a
    // single log line.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto started = launcher.launch("/usr/bin/osascript", {"-e", "beep"});
        ASSERT_FALSE(started.has_value());
        EXPECT_EQ(started.error(), "No such file or directory");
    }
    // A different missing program gets its own line, without the AppleScript remark.
    EXPECT_FALSE(launcher.launch("/opt/not-here/tool", {}).has_value());
    EXPECT_THAT(
        logMessages(log),
        ElementsAre("Launch: cannot start /usr/bin/osascript: No such file or directory; what runs it "
                    "does nothing (AppleScript does not exist on Linux)",
                    "Launch: cannot start /opt/not-here/tool: No such file or directory; what runs it "
                    "does nothing"));
}

// "Run AppleScript (file)" with arguments starts zsh, which starts fine and then finds no osascript.
TEST_F(LaunchFailureNoticeTest, AProgramAShellHandsItselfOverToIsNamedOnceWhenItIsNotThere) {
    // sh itself starts, so launch succeeds. The exec inside it then names osascript, and both
    // tries together leave one line.
    const std::vector<std::string> arguments = {"-c", "exec /usr/bin/osascript \"$0\" x y", "/tmp/s.scpt"};
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_TRUE(launcher.launch("/bin/sh", arguments).has_value());
    }
    // exec /bin/true replaces the shell, so the missing tool after it is never reached. The bare
    // name in the next command leaves no line either, as the expectation shows.
    EXPECT_TRUE(launcher.launch("/bin/sh", {"-c", "exec /bin/true;exec /opt/not-here/tool"}).has_value());
    EXPECT_TRUE(launcher.launch("/bin/sh", {"-c", "exec not-here-either"}).has_value());
    EXPECT_THAT(
        logMessages(log),
        ElementsAre("Launch: cannot start /usr/bin/osascript: No such file or directory; what runs it "
                    "does nothing (AppleScript does not exist on Linux)"));
}

TEST_F(LaunchFailureNoticeTest, AProgramThatStartsLeavesTheLogAlone) {
    // A start that works writes nothing to the log.
    EXPECT_TRUE(launcher.launch("/bin/sh", {"-c", "exit 0"}).has_value());
    EXPECT_THAT(logMessages(log), IsEmpty());
}

} // namespace
} // namespace fw
