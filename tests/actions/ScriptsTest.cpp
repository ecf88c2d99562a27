/*
 * Tests how script, file and URL actions become process launches, opened files and opened URLs on
 * the in-memory desktop of ActionsFixture. Most tests perform an action and compare the launch
 * recorded by the fake process launcher with the expected path and arguments. Two tests then hand
 * that recorded launch to a real LinuxProcessLauncher and check what the child wrote into a
 * temporary folder. Relative script paths resolve against the configuration root under the home
 * folder, and empty file paths must be reported before anything reaches the main queue.
 */
#include "actions/ActionsFixture.h"
#include "base/FileIo.h"
#include "base/HomeFolder.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"

#include <filesystem>

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Launch = FakeProcessLauncher::Launch;

// The command a shell-file action gives to zsh -c: the script path arrives as $0, the test picks
// between running it directly and running it through zsh, and each "%" is where the action's
// arguments are pasted as text, so the shell splits them into words.
const std::string shellFileText =
    R"(if [ -f "$0" ] && [ -x "$0" ]; then exec "$0" %; else exec /bin/zsh "$0" %; fi)";

// The shellFile command text with args in the place of each "%".
std::string shellFileCommand(const std::string& args) {
    std::string text = shellFileText;
    // The next search starts just past the inserted text, so a "%" inside args is never replaced
    // again; with empty args it resumes where the removed "%" was.
    for (auto at = text.find('%'); at != std::string::npos; at = text.find('%', at + args.size())) {
        text.replace(at, 1, args);
    }
    return text;
}

std::string configRoot() {
    return (*homeFolder() / ".config" / "fernwright").string();
}

class ScriptsTest : public ActionsFixture {
protected:
    // Starts what the action asked for with a real process launcher, waits for it to end.
    void runForReal(const Launch& launch) {
        // A failed ASSERT here returns only from runForReal, so the calling test goes on and fails
        // on its own expectations.
        LinuxProcessLauncher launcher;
        const auto pid = launcher.launch(launch.path, launch.arguments);
        ASSERT_TRUE(pid.has_value()) << pid.error();
        ASSERT_TRUE(waitForExit(*pid));
    }

    // Each performed script action is expected to add one entry here.
    const std::vector<Launch>& launches() { return desktop.processLauncher().launches(); }

    TemporaryFolder folder;
};

TEST_F(ScriptsTest, EachScriptKindStartsItsCommandLine) {
    struct Case {
        const char* name;
        ActionSpec::Kind action;
        Launch launch;
    };
    const std::string multiLine = "echo \"one\"\necho 'two' $HOME";
    // Bash takes a whole multi-line command as one -c argument. An AppleScript file with non-empty
    // args goes through zsh with the args pasted after "$0", while empty or absent args start
    // osascript directly. "~/" resolves to the home folder, other relative paths (a single space
    // too) to the configuration root.
    const Case cases[] = {
        {"shell", ShellAction{multiLine}, {"/bin/bash", {"-c", multiLine}}},
        {"shellFile with args",
         ShellFileAction{"/opt/tools/build.sh", "-v 'a b'"},
         {"/bin/zsh", {"-c", shellFileCommand("-v 'a b'"), "/opt/tools/build.sh"}}},
        {"shellFile without args",
         ShellFileAction{"/opt/tools/build.sh", std::nullopt},
         {"/bin/zsh", {"-c", shellFileCommand(""), "/opt/tools/build.sh"}}},
        {"shellFile of one space, under the configuration root",
         ShellFileAction{" ", std::nullopt},
         {"/bin/zsh", {"-c", shellFileCommand(""), configRoot() + "/ "}}},
        {"appleScript",
         AppleScriptAction{"display dialog \"hi\"\nbeep"},
         {"/usr/bin/osascript", {"-e", "display dialog \"hi\"\nbeep"}}},
        {"appleScriptFile with args",
         AppleScriptFileAction{"~/x.scpt", "x y"},
         {"/bin/zsh", {"-c", "exec /usr/bin/osascript \"$0\" x y", homeFolder()->string() + "/x.scpt"}}},
        {"appleScriptFile with empty args",
         AppleScriptFileAction{"scripts/x.scpt", ""},
         {"/usr/bin/osascript", {configRoot() + "/scripts/x.scpt"}}},
        {"appleScriptFile without args",
         AppleScriptFileAction{"/x.scpt", std::nullopt},
         {"/usr/bin/osascript", {"/x.scpt"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counting first proves each action adds exactly one launch, not merely that the last
        // entry matches.
        const auto before = launches().size();
        perform(c.action);
        ASSERT_EQ(launches().size(), before + 1);
        EXPECT_EQ(launches().back(), c.launch);
    }
    EXPECT_THAT(logged(), IsEmpty());
}

TEST_F(ScriptsTest, AScriptFileOrPathThatIsEmptyIsSaidAtOnceAndNothingStarts) {
    // Each empty path is reported on this thread by run itself.
    actions.run({ShellFileAction{"", "-v"}}, std::nullopt, std::nullopt, "key");
    actions.run({AppleScriptFileAction{"", std::nullopt}}, std::nullopt, std::nullopt, "key");
    actions.run({OpenFileAction{""}}, std::nullopt, std::nullopt, "key");
    // On the calling thread, before anything is queued.
    EXPECT_THAT(logged(),
                ElementsAre("Run script (file): no file configured",
                            "Run AppleScript (file): no file configured", "Open file: no path configured"));
    // Nothing was posted, so the empty-path checks come before any queued work.
    EXPECT_EQ(mainQueue.pending(), 0u);
}

TEST_F(ScriptsTest, ScriptPathsResolveAgainstTheConfigurationRoot) {
    EXPECT_EQ(Actions::resolveConfigRelativePath("/x.sh"), "/x.sh");
    EXPECT_EQ(Actions::resolveConfigRelativePath("~/bin/x.sh"), homeFolder()->string() + "/bin/x.sh");
    EXPECT_EQ(Actions::resolveConfigRelativePath("scripts/build.sh"), configRoot() + "/scripts/build.sh");
}

TEST_F(ScriptsTest, AShellCommandRunsInBashAsOneArgument) {
    const auto out = folder / "out.txt";
    // The output "it's|3|" shows bash received the quotes, newline and arithmetic as one -c
    // argument and evaluated $((1+2)).
    perform(ShellAction{"cd \"" + folder.path().string() + "\"\nprintf '%s|' \"it's\" $((1+2)) > out.txt"});
    runForReal(launches().back());
    EXPECT_EQ(readFile(out).value_or(""), "it's|3|");
}

TEST_F(ScriptsTest, AnExecutableScriptFileGetsTheArgsAsShellWords) {
    // A path the shell would split or expand if it were pasted into the command.
    const auto script = folder.put("my tools/build $1 'x'.sh",
                                   "#!/bin/bash\nprintf '<%s>' \"$@\" > \"$(dirname \"$0\")/out.txt\"\n");
    // With the owner's execute bit set, the command takes its exec "$0" branch instead of running
    // the file through zsh.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    perform(ShellFileAction{script.string(), "-v 'a b'"});

    // The command text is plain POSIX shell; bash stands in for zsh, which this system may lack.
    Launch launch = launches().back();
    launch.path = "/bin/bash";
    runForReal(launch);
    // The quoted args arrive as two words, and the path with spaces, $1 and quotes reaches the
    // script intact because it travels as $0 rather than pasted into the text.
    EXPECT_EQ(readFile(folder / "my tools" / "out.txt").value_or(""), "<-v><a b>");
}

TEST_F(ScriptsTest, OpenFileExpandsTheTildeAndTakesRelativePathsFromTheCurrentFolder) {
    perform(OpenFileAction{"~/Downloads"});
    // Unlike script paths, a relative path here resolves against the current working directory.
    perform(OpenFileAction{"notes/today.txt"});
    perform(OpenFileAction{"/etc/hosts"});
    EXPECT_THAT(desktop.workspace().openedFiles(),
                ElementsAre(homeFolder()->string() + "/Downloads",
                            (std::filesystem::current_path() / "notes/today.txt").string(), "/etc/hosts"));
}

TEST_F(ScriptsTest, OpenURLOpensOnlyValidURLsAndSaysNothing) {
    perform(OpenURLAction{""});
    // An empty URL and one with a space are dropped without opening anything.
    perform(OpenURLAction{"https://exa mple.com"});
    perform(OpenURLAction{"https://example.com/a?b=c%20d#e"});
    perform(OpenURLAction{"mailto:someone@example.com"});
    // The non-ASCII letter is percent-encoded as UTF-8 before the URL is opened.
    perform(OpenURLAction{"https://de.wikipedia.org/wiki/Stra\u00dfe"}); // letters of any language
    EXPECT_THAT(desktop.workspace().openedURLs(),
                ElementsAre("https://example.com/a?b=c%20d#e", "mailto:someone@example.com",
                            "https://de.wikipedia.org/wiki/Stra%C3%9Fe"));
    // Rejected URLs leave no log entries.
    EXPECT_THAT(logged(), IsEmpty());
}

} // namespace
} // namespace fw
