#include "platform/linux/LinuxProcessLauncher.h"

#include "base/FileIo.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TemporaryFolder.h"

#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <sys/wait.h>

namespace fw {
namespace {

class LinuxProcessLauncherTest : public ::testing::Test {
protected:
    // Runs a bash command with the arguments and answers what it wrote to its standard output.
    std::string run(const std::string& command, std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), {"-c", "exec >\"$0\"; " + command, output.string()});
        const auto pid = launcher.launch("/bin/bash", arguments);
        EXPECT_TRUE(pid.has_value());
        if (!pid) {
            return {};
        }
        EXPECT_TRUE(waitForExit(*pid));
        EXPECT_TRUE(reaped(*pid)) << "the child was left a zombie";
        return readFile(output).value_or("");
    }

    TemporaryFolder folder;
    std::filesystem::path output = folder / "out.txt";
    LinuxProcessLauncher launcher;
};

TEST_F(LinuxProcessLauncherTest, HandsEveryArgumentOverAsOneWordUntouched) {
    EXPECT_EQ(run("printf '<%s>\\n' \"$@\"", {"a b", "'quoted' $HOME *", "", "line\nbreak"}),
              "<a b>\n<'quoted' $HOME *>\n<>\n<line\nbreak>\n");
}

TEST_F(LinuxProcessLauncherTest, TheChildKeepsOnlyTheStandardDescriptors) {
    // A descriptor the program holds without close-on-exec, as a careless library might.
    const int held = open("/dev/null", O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(dup2(held, 57), 57);
    const std::string command = "for fd in 0 1 2 57; do [ -e /proc/$$/fd/$fd ] && echo \"$fd open\" || echo "
                                "\"$fd closed\"; done";
    EXPECT_EQ(run(command), "0 open\n1 open\n2 open\n57 closed\n");
    close(57);
    close(held);
}

TEST_F(LinuxProcessLauncherTest, TheChildStartsWithDefaultSignals) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    sigaction(SIGUSR1, &ignore, &before);
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);

    // The masks of blocked and ignored signals, in hexadecimal. The C library keeps its own two real-time
    // signals (32 and 33) ignored in every child it spawns; the standard signals are what a program expects.
    std::istringstream status(run("exec grep -E '^Sig(Blk|Ign)' /proc/self/status"));
    std::string name, blockedMask, ignoredMask;
    status >> name >> blockedMask >> name >> ignoredMask;
    EXPECT_EQ(std::stoull(blockedMask, nullptr, 16), 0u);
    EXPECT_EQ(std::stoull(ignoredMask, nullptr, 16) & 0x7fff'ffffu, 0u);

    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    sigaction(SIGUSR1, &before, nullptr);
}

// Asked, rather than tried with "kill 0": without a session of its own that would end the test run too.
TEST_F(LinuxProcessLauncherTest, TheChildLeadsASessionOfItsOwnSoThatSignallingItsGroupSparesTheProgram) {
    std::istringstream ids(run("read -r pid comm state parent group session rest </proc/$$/stat; "
                               "echo \"$pid $group $session\""));
    pid_t child = 0, group = 0, session = 0;
    ids >> child >> group >> session;
    ASSERT_NE(child, 0);
    EXPECT_EQ(group, child);
    EXPECT_EQ(session, child);
    EXPECT_NE(session, getsid(0));
}

TEST_F(LinuxProcessLauncherTest, TellsHowTheChildEnded) {
    auto ended = std::make_shared<std::promise<int>>();
    std::future<int> status = ended->get_future();
    ASSERT_TRUE(launcher.launch("/bin/sh", {"-c", "exit 3"}, [ended](int code) { ended->set_value(code); }));
    ASSERT_EQ(status.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const int seen = status.get();
    EXPECT_TRUE(WIFEXITED(seen));
    EXPECT_EQ(WEXITSTATUS(seen), 3);
}

// The program set its Qt plugin for itself over the person's empty one, and its work-area setting where the
// person had none: the child gets the person's, and the rest of the program's environment as it is now.
TEST_F(LinuxProcessLauncherTest, TheChildGetsThePersonsSettingsInPlaceOfTheProgramsOwn) {
    const ScopedEnvironmentVariable plugin("QT_QPA_PLATFORM", "xcb");
    const ScopedEnvironmentVariable workArea("QT_RELY_ON_NET_WORKAREA_ATOM", "1");
    const ScopedEnvironmentVariable later("FW_SET_AFTER_THE_START", "yes");
    LinuxProcessLauncher ownLauncher(ChildEnvironment::keeping(
        {{"QT_QPA_PLATFORM", "xcb"}, {"QT_RELY_ON_NET_WORKAREA_ATOM", "1"}},
        [](std::string_view name) -> std::optional<std::string> {
            return name == "QT_QPA_PLATFORM" ? std::optional<std::string>("") : std::nullopt;
        }));
    const auto pid = ownLauncher.launch("/bin/sh", {"-c", "exec env >\"$0\"", output.string()});
    ASSERT_TRUE(pid.has_value());
    ASSERT_TRUE(waitForExit(*pid));
    const std::string seen = "\n" + readFile(output).value_or("");
    EXPECT_NE(seen.find("\nQT_QPA_PLATFORM=\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("QT_RELY_ON_NET_WORKAREA_ATOM"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\nFW_SET_AFTER_THE_START=yes\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\nHOME="), std::string::npos) << seen;
}

TEST_F(LinuxProcessLauncherTest, AProgramThatDoesNotExistFailsWithTheSystemsReason) {
    const auto pid = launcher.launch("/usr/bin/osascript-that-is-not-here", {"-e", "beep"});
    ASSERT_FALSE(pid.has_value());
    EXPECT_EQ(pid.error(), "No such file or directory");

    const auto notAProgram = launcher.launch(folder.put("plain.txt", "text").string(), {});
    ASSERT_FALSE(notAProgram.has_value());
    EXPECT_EQ(notAProgram.error(), "Permission denied");
}

} // namespace
} // namespace fw
