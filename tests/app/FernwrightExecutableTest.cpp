/*
 * Runs the built program as a child process, with HOME and XDG_STATE_HOME pointed into a fresh
 * temporary folder, and checks its exit status, what it printed and the files it left. The
 * fixture's environment() builds each start's environment and sets DISPLAY only when a test has
 * filled `display`. run() starts the program, waits for it to end and collects its status and both
 * output streams. Tests that need a program still running drive their own QProcess with the same
 * environment and poll its output. The X server tests set `display` before starting, and skip when
 * no private server can be started.
 */
#include "base/FileIo.h"
#include "profiles/ProfileInterchange.h"
#include "profiles/ProfileLibrary.h"
#include "support/PrivateXServer.h"
#include "support/TemporaryFolder.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

// The built program, run as a user would, with its home and state folders in a fresh temporary folder.
class FernwrightExecutableTest : public testing::Test {
protected:
    // What one finished run left: its exit code and everything it wrote to standard output and
    // standard error.
    struct Outcome {
        int status = -1;
        std::string out;
        std::string err;
    };

    // Built anew from the tests' own environment at each start, so HOME and the state folder
    // always point into `home`.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home.path().string()));
        environment.insert("XDG_STATE_HOME", QString::fromStdString((home / "state").string()));
        // A desktop only where a test gives the program one.
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("XDG_CURRENT_DESKTOP");
        // An empty `display` removes DISPLAY outright rather than setting it empty, so the program
        // finds no X server at all.
        if (display.empty()) {
            environment.remove("DISPLAY");
        } else {
            environment.insert("DISPLAY", QString::fromStdString(display));
        }
        return environment;
    }
    // Blocks until the program ends; a program still running after twenty seconds fails the test,
    // though run still returns what it could read.
    Outcome run(const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(FW_EXECUTABLE, arguments);
        EXPECT_TRUE(process.waitForFinished(20'000)) << "the program did not end";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // Both streams are read only once the program has ended, so they hold all it printed.
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }
    // Turns a name under `home` into an argument for the program; the empty name gives the folder
    // itself, used below as a working directory.
    QString inHome(const std::string& name) const { return QString::fromStdString((home / name).string()); }

    // A new folder for each test, so configuration written by one start is seen only by later
    // starts in the same test.
    TemporaryFolder home;
    // Empty unless a test has started an X server; environment() reads it at each start.
    std::string display;
};

// The trailing --debug after the folder still gives status 0 and nothing on standard error.
TEST_F(FernwrightExecutableTest, TheIconSetModesWriteTenFilesOrPrintTheirUsage) {
    const std::string usage = "usage: Fernwright --export-iconset|--export-doc-iconset <dir>\n";
    const Outcome written = run({"--export-doc-iconset", inHome("out/Doc.iconset"), "--debug"});
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.err, "");
    EXPECT_EQ(QImage(inHome("out/Doc.iconset/icon_512x512@2x.png")).size(), QSize(1024, 1024));

    // A plain file named `occupied` leaves no way to make a folder below it, which the last case
    // uses; the first two give no folder at all, and all three must end with status 2 and the same
    // usage line.
    home.put("occupied", "a file where the folder should be");
    for (const QStringList& arguments : {QStringList{"--export-iconset"}, QStringList{"--export-doc-iconset"},
                                         QStringList{"--export-iconset", inHome("occupied/App.iconset")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome refused = run(arguments);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, usage);
    }
}

TEST_F(FernwrightExecutableTest, RecordWithoutAnOutputFilePrintsItsUsageAndMakesNoFolder) {
    const Outcome refused = run({"record"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "usage: Fernwright record <output.json>\n");
    // No configuration folder shows that the arguments are checked before any configuration is set
    // up.
    EXPECT_FALSE(std::filesystem::exists(home / ".config" / "fernwright"));
}

TEST_F(FernwrightExecutableTest, TheApplicationRunsWithoutATrayAndASecondStartAsksItForItsSettingsWindow) {
    QProcess first;
    first.setProcessEnvironment(environment());
    first.start(FW_EXECUTABLE, {});
    ASSERT_TRUE(first.waitForStarted(10'000));
    // Launched when its status line is out: this desktop has no tray.
    std::string printed;
    // Polls for up to 200 times 100 ms, twenty seconds, gathering output until the status line
    // shows.
    for (int i = 0; i < 200 && printed.find("Status item: ") == std::string::npos; ++i) {
        first.waitForReadyRead(100);
        printed += first.readAllStandardOutput().toStdString();
    }
    EXPECT_THAT(printed, testing::HasSubstr("Status item: the desktop has no system tray"));
    EXPECT_EQ(first.state(), QProcess::Running);

    // The second start shares HOME with the first, and must end with status 0 while the first
    // keeps running.
    const Outcome second = run({"--debug"});
    EXPECT_EQ(second.status, 0);
    // Without a tray, starting the program again is the way back to its window.
    EXPECT_THAT(second.out, testing::HasSubstr("Fernwright is already running (process " +
                                               std::to_string(first.processId()) +
                                               "); it comes to the front and this second start ends"));
    EXPECT_EQ(first.state(), QProcess::Running);
    // The first start has written a default profile under the temporary home.
    EXPECT_TRUE(
        std::filesystem::exists(home / ".config" / "fernwright" / "profiles" / "default" / "profile.json"));

    first.terminate();
    EXPECT_TRUE(first.waitForFinished(10'000));
}

TEST_F(FernwrightExecutableTest, OpenedFilesAreTakenAtLaunchAndASecondStartHandsItsFilesToTheFirst) {
    // The profile is built in a separate library and exported to a .fwprofile file under
    // Downloads, which is later handed to the second start.
    ProfileLibrary source;
    source.put("work", R"({"name": "Work", "bindings": []})");
    source.store.bootstrap();
    const std::filesystem::path profile = home / "Downloads" / "Work.fwprofile";
    std::filesystem::create_directories(profile.parent_path());
    ASSERT_TRUE(ProfileInterchange::exportProfile("work", profile, source.store));
    home.put("notes.txt", "not a profile");

    QProcess first;
    first.setProcessEnvironment(environment());
    // The working directory is the home folder, so the relative name notes.txt resolves there.
    first.setWorkingDirectory(inHome(""));
    first.start(FW_EXECUTABLE, {"notes.txt"});
    ASSERT_TRUE(first.waitForStarted(10'000));
    std::string printed;
    // Keeps appending to `printed`, so each later wait also sees what earlier waits read; each
    // gives up after twenty seconds.
    const auto waitFor = [&](const std::string& text) {
        for (int i = 0; i < 200 && printed.find(text) == std::string::npos; ++i) {
            first.waitForReadyRead(100);
            printed += first.readAllStandardOutput().toStdString();
        }
        return printed.find(text) != std::string::npos;
    };
    // The file it was started with is only logged: it is no profile.
    EXPECT_TRUE(waitFor("[url] application(open:) got 1 url(s): [\"file\"]")) << printed;
    EXPECT_TRUE(waitFor("[url] handling scheme=file host=nil")) << printed;

    const Outcome second = run({profile.c_str()});
    EXPECT_EQ(second.status, 0);
    EXPECT_THAT(second.out,
                testing::HasSubstr("Fernwright is already running (process " +
                                   std::to_string(first.processId()) + "); handed it 1 item(s) to open"));
    // The running one asks about the file it was handed.
    EXPECT_TRUE(waitFor("[modal] run 'Add profile “Work”?'")) << printed;
    // The instance folder under the configuration can be read, written and searched by its owner
    // alone.
    EXPECT_EQ(std::filesystem::status(home / ".config" / "fernwright" / "instance").permissions(),
              std::filesystem::perms::owner_all);

    first.terminate();
    EXPECT_TRUE(first.waitForFinished(10'000));
}

// Without an X11 desktop the program is not trusted to observe input, so both listening modes take their
// "no permission" way out.
TEST_F(FernwrightExecutableTest, TheListeningModesEndWithStatusOneWithoutThePermission) {
    // No DISPLAY is set, so the key echo takes its exit with status 1; the same line goes to
    // standard output and into the log file, which is readable and writable by its owner only.
    const Outcome echo = run({"--key-echo", inHome("echo.log")});
    EXPECT_EQ(echo.status, 1);
    EXPECT_EQ(echo.out, "needs Accessibility (run the installed app once first)\n");
    EXPECT_EQ(readFile(home / "echo.log").value(),
              "needs Accessibility (run the installed app once first)\n");
    EXPECT_EQ(std::filesystem::status(home / "echo.log").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Record prints nothing on standard output and writes no output file, yet has created the
    // configuration folder.
    const Outcome recorded = run({"record", inHome("sequence.json")});
    EXPECT_EQ(recorded.status, 1);
    EXPECT_EQ(recorded.err, "Accessibility permission required to record key events.\n");
    EXPECT_EQ(recorded.out, "");
    EXPECT_TRUE(std::filesystem::is_directory(home / ".config" / "fernwright"));
    EXPECT_FALSE(std::filesystem::exists(home / "sequence.json"));
    // Neither mode touches the activity log.
    EXPECT_FALSE(std::filesystem::exists(home / "state" / "fernwright"));
}

TEST_F(FernwrightExecutableTest, TheKeyEchoSeesTheKeysItPostsOnAnXServer) {
    // Skipped, with the tools it lacks, when no private server can be started.
    const auto server = PrivateXServer::startIfInstalled({.screens = {{0, 0, 800, 600}}});
    if (!server) {
        GTEST_SKIP() << PrivateXServer::missingTools(WindowManager::none);
    }
    ASSERT_EQ(server->failure(), "");
    display = server->display();
    const Outcome echo = run({"--key-echo", inHome("echo.log")});
    EXPECT_EQ(echo.status, 0) << echo.err;
    using testing::ContainsRegex;
    // Every echoed key line must end with this source tag, so it is appended to each pattern
    // below.
    const std::string own = " src=0x46576b657973\n";
    EXPECT_THAT(echo.out,
                ContainsRegex("A: posting plain F19 \\(kc=80\\) down/up…\n\\[[^]]+\\] keyDown kc=80 "
                              "flags=0x0" +
                              own));
    EXPECT_THAT(echo.out, ContainsRegex("\\] keyDown kc=80 flags=0x100000" + own));
    // Command held for Tab is the desktop's switcher modifier, Alt.
    EXPECT_THAT(echo.out, ContainsRegex("\\] keyDown kc=48 flags=0x80000" + own));
    EXPECT_THAT(echo.out, ContainsRegex("\\] keyDown kc=53 flags=0x80000" + own));
    // The log file holds exactly what was printed.
    EXPECT_EQ(readFile(home / "echo.log").value(), echo.out);
}

TEST_F(FernwrightExecutableTest, RecordWritesTheKeysTypedOnAnXServer) {
    const auto server = PrivateXServer::startIfInstalled({.screens = {{0, 0, 800, 600}}});
    if (!server) {
        GTEST_SKIP() << PrivateXServer::missingTools(WindowManager::none);
    }
    ASSERT_EQ(server->failure(), "");
    display = server->display();
    QProcess recorder;
    recorder.setProcessEnvironment(environment());
    // Started without waiting, so the loop below gathers output until the prompt to type shows.
    recorder.start(FW_EXECUTABLE, {"record", inHome("sequence.json")});
    std::string printed;
    for (int i = 0; i < 200 && printed.find("type it now") == std::string::npos; ++i) {
        recorder.waitForReadyRead(100);
        printed += recorder.readAllStandardOutput().toStdString();
    }
    ASSERT_THAT(printed, testing::HasSubstr("type it now"));
    // Shift+A, then B, typed on the private server only once the program has asked for them.
    EXPECT_EQ(server->run({"xdotool", "key", "shift+a", "b"}), 0);
    // It stops by itself once nobody types for a while.
    ASSERT_TRUE(recorder.waitForFinished(20'000));
    EXPECT_EQ(recorder.exitCode(), 0) << recorder.readAllStandardError().toStdString();
    const auto written = readFile(home / "sequence.json");
    ASSERT_TRUE(written);
    // The patterns accept any whitespace between JSON tokens, so they do not depend on how the
    // file is indented.
    EXPECT_THAT(*written,
                testing::ContainsRegex(
                    R"("keyCode":[[:space:]]*0,[^}]*"modifiers":[[:space:]]*\[[[:space:]]*"shift")"));
    EXPECT_THAT(*written, testing::ContainsRegex(R"("keyCode":[[:space:]]*11,)"));
}

} // namespace
} // namespace fw
