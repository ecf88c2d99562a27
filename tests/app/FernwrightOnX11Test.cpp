// The built program on a private X server, driven as a person would: keys and clicks from xdotool, signals
// from the terminal.

#include "base/FileIo.h"
#include "profiles/ProfileInterchange.h"
#include "profiles/ProfileLibrary.h"
#include "support/Eventually.h"
#include "support/InputLogWindow.h"
#include "support/PrivateXServer.h"
#include "support/TemporaryFolder.h"
#include "support/TrayerCommand.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program with its home, state and temporary folders in a fresh folder, past its tour and questions.
class Program {
public:
    explicit Program(const std::string& display) {
        home.put(".config/fernwright/defaults.json",
                 R"({"onboardingLastStep": "allSet", "defaultProfilePromptAnswered": true})");
        fs::create_directories(home / "tmp");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home.path().string()));
        environment.insert("XDG_STATE_HOME", QString::fromStdString((home / "state").string()));
        environment.insert("TMPDIR", QString::fromStdString((home / "tmp").string()));
        environment.insert("DISPLAY", QString::fromStdString(display));
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("XDG_CURRENT_DESKTOP");
        environment.remove("QT_QPA_PLATFORM"); // the tests' own, which would keep its windows off the server
        process.setProcessEnvironment(environment);
        // A process group of its own, as a shell gives a job, so that the terminal's stop applies to it.
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
    }
    ~Program() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    void start(const QStringList& arguments = {}) {
        process.start(FW_EXECUTABLE, arguments);
        ASSERT_TRUE(process.waitForStarted(10'000));
    }
    // Waits for a line of its activity log on standard output.
    bool printed(const std::string& text) {
        for (int i = 0; i < 200 && output.find(text) == std::string::npos; ++i) {
            process.waitForReadyRead(100);
            output += process.readAllStandardOutput().toStdString();
        }
        return output.find(text) != std::string::npos;
    }
    // Whether it ended within a few seconds, and with status 0.
    bool endsSoon() {
        return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }
    // The state letter of /proc/<pid>/stat: "T" while stopped.
    char state() const {
        const auto stat = readFile(fs::path("/proc") / std::to_string(process.processId()) / "stat");
        const std::size_t close = stat ? stat->rfind(')') : std::string::npos;
        return close == std::string::npos ? '?' : stat->at(close + 2);
    }
    void signal(int number) const { ::kill(static_cast<pid_t>(process.processId()), number); }

    TemporaryFolder home;
    QProcess process;
    std::string output;
};

// On a desktop with a window manager and a tray, as most people have.
class QuitOnX11Test : public XServerSuite<QuitOnX11Test> {
public:
    static XServerOptions serverOptions() {
        return {.windowManager = WindowManager::openbox, .width = 1600, .height = 1000};
    }

protected:
    void SetUpWithServer() override {
        if (!installed("trayer")) {
            GTEST_SKIP() << "trayer is not installed (scripts/deps.sh installs it)";
        }
        // The tray's first icon sits at its top-left corner.
        tray.emplace(server->spawn(topLeftTrayCommand()));
        ASSERT_EQ(server->run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}), 0);
    }

public:
    bool xdotool(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "xdotool");
        return server->run(arguments) == 0;
    }
    bool windowNamed(const std::string& name) const {
        return xdotool({"search", "--onlyvisible", "--name", name});
    }
    // Chooses an item of the status menu by the keys that reach it from nothing chosen.
    void statusMenu(const std::vector<std::string>& keys) const {
        xdotool({"mousemove", "12", "15", "click", "3"});
        std::vector<std::string> typing{"key", "--delay", "150"};
        typing.insert(typing.end(), keys.begin(), keys.end());
        xdotool(typing);
    }
    // Ctrl+Q, then "Quit Fernwright" on the question, once it has the keyboard: keys sent before that are
    // lost on a busy machine.
    void quitFromTheQuestion(Program& program) const {
        xdotool({"key", "ctrl+q"});
        ASSERT_TRUE(program.printed("[modal] run 'Quit Fernwright?'"));
        ASSERT_TRUE(program.printed("didBecomeKey"));
        xdotool({"key", "--delay", "150", "Tab", "space"});
    }
    // "Edit Profile…": the fourth enabled item.
    void openEditor() const {
        ASSERT_TRUE(eventually(
            [&] {
                statusMenu({"Down", "Down", "Down", "Down", "Return"});
                return eventually([&] { return windowNamed("Profile Editor"); }, 2s);
            },
            20s))
            << "the editor never showed";
        xdotool({"search", "--name", "Profile Editor", "windowactivate", "--sync"});
    }

    std::optional<Subprocess> tray;
};

// Closing the editor's window handed it to a queued task; quitting left that task for Qt to destroy at the
// very end, where the window's teardown waited for a lock Qt held, and the process never ended.
TEST_F(QuitOnX11Test, EveryWayToQuitEndsTheProcessWithTheEditorOpen) {
    struct Case {
        const char* label;
        std::function<void(const QuitOnX11Test&, Program&)> quit;
    };
    const Case cases[] = {
        {"the status menu's Quit",
         [](const QuitOnX11Test& t, Program&) {
             t.statusMenu({"Up", "Return"});
         }},
        {"Ctrl+Q, then Quit Fernwright",
         [](const QuitOnX11Test& t, Program& program) { t.quitFromTheQuestion(program); }},
        {"Save & Quit with unsaved changes",
         [](const QuitOnX11Test& t, Program& program) {
             t.xdotool({"mousemove", "461", "838", "click", "1"}); // the binding's name field
             t.xdotool({"type", "Mail"});
             t.quitFromTheQuestion(program);
             ASSERT_TRUE(program.printed("[modal] run 'Unsaved changes'"));
             // A Return sent before the question has the keyboard is lost: press until it goes.
             EXPECT_TRUE(eventually(
                 [&] {
                     t.xdotool({"key", "Return"});
                     return !t.windowNamed("^Fernwright$");
                 },
                 10s));
         }},
        {"asked to end by the system",
         [](const QuitOnX11Test&, Program& program) { program.signal(SIGTERM); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Program program(server->display());
        program.start();
        openEditor();
        c.quit(*this, program);
        EXPECT_TRUE(program.endsSoon()) << program.output;
        EXPECT_TRUE(eventually([&] { return !windowNamed("Profile Editor"); }, 5s));
    }
}

TEST_F(QuitOnX11Test, AskedToEndDuringTheImportQuestionTheImportLeavesNothingBehind) {
    Program program(server->display());
    ProfileLibrary source;
    source.put("work", R"({"name": "Work", "bindings": [
        {"trigger": {"type": "keyPress", "keyCode": 1}, "action": {"type": "shell", "command": "true"}}]})");
    source.store.bootstrap();
    const fs::path file = program.home / "Work.fwprofile";
    ASSERT_TRUE(ProfileInterchange::exportProfile("work", file, source.store));
    program.start({QString::fromStdString(file.string())});
    ASSERT_TRUE(program.printed("[modal] run 'Add profile “Work”?'")) << program.output;
    const auto scratch = [&] {
        std::vector<std::string> folders;
        for (const auto& entry : fs::directory_iterator(program.home / "tmp")) {
            if (entry.path().filename().string().starts_with("qbl-import-")) {
                folders.push_back(entry.path().filename().string());
            }
        }
        return folders;
    };
    ASSERT_EQ(scratch().size(), 1U) << "the import unpacks while it asks";

    program.signal(SIGTERM);
    EXPECT_TRUE(program.endsSoon()) << program.output;
    EXPECT_THAT(scratch(), testing::IsEmpty());
    EXPECT_FALSE(fs::exists(program.home / ".config" / "fernwright" / "profiles" / "work"));
}

// A key the program swallows, and a window that writes down what reaches it.
class StopOnX11Test : public XServerSuite<StopOnX11Test> {
public:
    static XServerOptions serverOptions() { return {.screens = {{0, 0, 1024, 768}}}; }
};

// Stopped with its grabs in place, the program held every keyboard at the next press of a claimed key, so
// that the person could not even type "fg".
TEST_F(StopOnX11Test, StoppedFromTheTerminalTheProgramLetsGoOfTheKeyboardUntilItRunsAgain) {
    Program program(server->display());
    program.home.put(".config/fernwright/profiles/keys/profile.json", R"({"name": "Keys", "bindings": [
        {"trigger": {"type": "keyPress", "keyCode": 11}, "action": {"type": "shell", "command": "true"}}]})");
    InputLogWindow window(server->display());
    ASSERT_EQ(window.failure(), "");
    program.start();
    // Whether B is swallowed: A, typed after it, has arrived by the time the window is asked.
    const auto bSwallowed = [&] {
        window.forget();
        server->run({"xdotool", "key", "b", "a"});
        if (!window.waitFor("KeyRelease 0x61 state=0x0")) {
            return false;
        }
        const auto lines = window.lines();
        return std::find(lines.begin(), lines.end(), "KeyPress 0x62 state=0x0") == lines.end();
    };
    ASSERT_TRUE(eventually(bSwallowed, 20s)) << "the binding never took B";

    program.signal(SIGTSTP);
    ASSERT_TRUE(eventually([&] { return program.state() == 'T'; })) << "it never stopped";
    window.forget();
    server->run({"xdotool", "key", "b", "a"});
    EXPECT_TRUE(window.waitFor("KeyPress 0x62 state=0x0")) << "B reaches the window while it is stopped";
    EXPECT_TRUE(window.waitFor("KeyRelease 0x61 state=0x0")) << "and the keyboard goes on";

    program.signal(SIGCONT);
    EXPECT_TRUE(eventually(bSwallowed, 10s)) << "running again, it takes B again";
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endsSoon()) << program.output;
}

} // namespace
} // namespace fw
