// The built program on a private X server, driven as a person would: keys and clicks from xdotool, signals
// from the terminal.

#include "actions/FiredHUD.h"
#include "app/ui/HUDCard.h"
#include "base/FileIo.h"
#include "platform/linux/x11/KeyHolders.h"
#include "platform/linux/x11/X11Keyboard.h"
#include "platform/linux/x11/X11Windows.h"
#include "profiles/ProfileInterchange.h"
#include "profiles/ProfileLibrary.h"
#include "support/Eventually.h"
#include "support/InputLogWindow.h"
#include "support/KeyboardDevices.h"
#include "support/PrivateDbusSession.h"
#include "support/PrivateXServer.h"
#include "support/TemporaryFolder.h"
#include "support/TrayerCommand.h"

#define XK_MISCELLANY
#define XK_LATIN1
#include <QProcess>
#include <QProcessEnvironment>
#include <X11/keysymdef.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <unistd.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program with its home, state and temporary folders in a fresh folder, past its tour and questions, and
// a session bus of its own: without one, its libraries would start one on its display, which outlives it.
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
    // Waits for a line of its activity log on standard output; with after, for one printed after that text.
    bool printed(const std::string& text, const std::string& after = {}) {
        const auto found = [&] {
            const std::size_t from = output.find(after);
            return from != std::string::npos && output.find(text, from) != std::string::npos;
        };
        for (int i = 0; i < 200 && !found(); ++i) {
            process.waitForReadyRead(100);
            output += process.readAllStandardOutput().toStdString();
        }
        return found();
    }
    // Whether it ended, and with status 0, within the half minute a busy machine can take to tear the
    // windows and threads down; a program that hangs never ends. What it printed meanwhile joins `output`.
    bool endsSoon() {
        const bool ended = process.waitForFinished(30'000);
        output += process.readAllStandardOutput().toStdString();
        return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    // The state letter of /proc/<pid>/stat: "T" while stopped.
    char state() const {
        const auto stat = readFile(fs::path("/proc") / std::to_string(process.processId()) / "stat");
        const std::size_t close = stat ? stat->rfind(')') : std::string::npos;
        return close == std::string::npos ? '?' : stat->at(close + 2);
    }
    void signal(int number) const { ::kill(static_cast<pid_t>(process.processId()), number); }
    // Whether one of its threads goes by this name.
    bool runsThread(const std::string& name) const {
        std::error_code gone;
        const fs::path tasks = fs::path("/proc") / std::to_string(process.processId()) / "task";
        for (const auto& task : fs::directory_iterator(tasks, gone)) {
            if (readFile(task.path() / "comm").value_or("") == name + "\n") {
                return true;
            }
        }
        return false;
    }

    // Joins the accessibility bus at this address when it starts, as with a screen reader running.
    void joinAccessibilityBus(const std::string& address) {
        accessibilityBus = address;
        QProcessEnvironment environment = process.processEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(address));
        environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        process.setProcessEnvironment(environment);
    }
    // Presses one of its buttons through the accessibility bus, as a screen reader or a switch device
    // would; false when no such button showed.
    bool press(const std::string& button) const {
        return runProgram({python, FW_FIXTURES_DIR "/atspi/press_button.py",
                           std::to_string(process.processId()), button},
                          {{"DBUS_SESSION_BUS_ADDRESS", accessibilityBus}}) == 0;
    }

    static constexpr const char* python = "/usr/bin/python3";

    PrivateDbusSession bus; // first made, so the environment below names it, and last gone
    TemporaryFolder home;
    QProcess process;
    std::string output;
    std::string accessibilityBus;
};

// What is missing to press buttons through an accessibility bus, as a sentence; empty when all is there.
std::string missingAccessibilityTools() {
    if (!fs::exists("/usr/libexec/at-spi-bus-launcher")) {
        return "at-spi2-core is not installed (scripts/deps.sh installs it)";
    }
    if (runProgram({Program::python, "-c", "import gi; gi.require_version('Atspi', '2.0')"}) != 0) {
        return "python3-gi or gir1.2-atspi-2.0 is not installed (scripts/deps.sh installs them)";
    }
    return PrivateDbusSession::missingTools();
}

// A desktop on which the program is not trusted, so that the tour's gate shows: a server without XTest,
// where no tool can type or click, and an accessibility bus to press the program's buttons through.
struct UntrustedDesktop {
    PrivateXServer server{
        {.windowManager = WindowManager::openbox, .serverArguments = {"-extension", "XTEST"}}};
    // The accessibility bus starts on demand from the system's service files, as in a desktop session.
    std::unique_ptr<PrivateDbusSession> bus =
        PrivateDbusSession::startIfInstalled({"/usr/share/dbus-1/services"});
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
    bool windowNamed(const std::string& name) const { return windowNamedOn(*server, name); }
    static bool windowNamedOn(const PrivateXServer& on, const std::string& name) {
        return on.run({"xdotool", "search", "--onlyvisible", "--name", name}) == 0;
    }
    // Whether the program's icon shows in the tray where the tests click: the program puts it there once it
    // has started, which takes a while on a busy machine, and a click on the empty tray does nothing.
    bool trayIconShows() const {
        const char* script = "for w in $(xdotool search --onlyvisible --classname '^fernwright$'); do "
                             "eval \"$(xdotool getwindowgeometry --shell \"$w\")\"; "
                             "[ $X -le 12 ] && [ $((X + WIDTH)) -gt 12 ] && "
                             "[ $Y -le 15 ] && [ $((Y + HEIGHT)) -gt 15 ] && exit 0; "
                             "done; exit 1";
        return server->run({"sh", "-c", script}) == 0;
    }
    // Whether the status menu is open: the window manager frames the program's windows and the tray holds
    // its icon, so a window of the program's right on the root is its open menu, or the icon's tooltip.
    bool statusMenuShows() const {
        const char* script =
            "for w in $(xdotool search --onlyvisible --maxdepth 1 --classname '^fernwright$'); do "
            "xprop -id \"$w\" _NET_WM_WINDOW_TYPE | grep -qv TOOLTIP && exit 0; "
            "done; exit 1";
        return server->run({"sh", "-c", script}) == 0;
    }
    // Chooses an item of the status menu by the keys that reach it from nothing chosen, once the icon and
    // then the menu show: keys typed before that are lost on a busy machine. True once the menu took the
    // keys and closed; false when it never showed or kept open, closed again for the caller to try anew.
    bool statusMenu(const std::vector<std::string>& keys) const {
        if (!eventually([&] { return trayIconShows(); }, 60s)) {
            return false;
        }
        xdotool({"mousemove", "12", "15", "click", "3"});
        if (!eventually([&] { return statusMenuShows(); }, 10s)) {
            return false;
        }
        std::vector<std::string> typing{"key", "--delay", "150"};
        typing.insert(typing.end(), keys.begin(), keys.end());
        xdotool(typing);
        if (eventually([&] { return !statusMenuShows(); }, 5s)) {
            return true;
        }
        xdotool({"key", "Escape"});
        return false;
    }
    // Ctrl+Q, then "Quit Fernwright" on the question, once it has the keyboard: keys sent before that are
    // lost on a busy machine.
    void quitFromTheQuestion(Program& program) const {
        // A busy machine can lose a key sent as the editor comes forward.
        ASSERT_TRUE(eventually(
            [&] {
                xdotool({"key", "ctrl+q"});
                return program.printed("[modal] run 'Quit Fernwright?'");
            },
            60s));
        ASSERT_TRUE(program.printed("didBecomeKey"));
        xdotool({"key", "--delay", "150", "Tab", "space"});
    }
    // "Edit Profile…": the fourth enabled item.
    void openEditor() const {
        ASSERT_TRUE(eventually(
            [&] {
                return statusMenu({"Down", "Down", "Down", "Down", "Return"});
            },
            60s))
            << "the status menu never took the keys";
        // A busy machine takes seconds to build the editor.
        ASSERT_TRUE(eventually([&] { return windowNamed("Profile Editor"); }, 30s))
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
        bool trusted = true;
    };
    const Case cases[] = {
        {"the status menu's Quit",
         [](const QuitOnX11Test& t, Program&) {
             ASSERT_TRUE(eventually(
                 [&] {
                     return t.statusMenu({"Up", "Return"});
                 },
                 60s))
                 << "the status menu never took the keys";
         }},
        {"Ctrl+Q, then Quit Fernwright",
         [](const QuitOnX11Test& t, Program& program) { t.quitFromTheQuestion(program); }},
        {"Save & Quit with unsaved changes",
         [](const QuitOnX11Test& t, Program& program) {
             // The binding's name field, where it lies in the editor.
             t.xdotool({"search", "--name", "Profile Editor", "mousemove", "--window", "%1", "160", "748",
                        "click", "1"});
             t.xdotool({"type", "Mail"});
             t.quitFromTheQuestion(program);
             ASSERT_TRUE(program.printed("[modal] run 'Unsaved changes'"));
             // Until it has the keyboard the question may not be on the screen yet, so that its window
             // seems gone at once; and a Return sent before is lost: press until it goes.
             ASSERT_TRUE(program.printed("didBecomeKey", "[modal] run 'Unsaved changes'"));
             EXPECT_TRUE(eventually(
                 [&] {
                     t.xdotool({"key", "Return"});
                     return !t.windowNamed("^Fernwright$");
                 },
                 10s));
         }},
        {"asked to end by the system",
         [](const QuitOnX11Test&, Program& program) { program.signal(SIGTERM); }},
        {"the tour gate's Quit",
         [](const QuitOnX11Test&, Program& program) { EXPECT_TRUE(program.press("Quit")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::optional<UntrustedDesktop> untrusted;
        if (!c.trusted) {
            if (const auto missing = missingAccessibilityTools(); !missing.empty()) {
                GTEST_SKIP() << missing;
            }
            untrusted.emplace();
            ASSERT_EQ(untrusted->server.failure(), "");
            ASSERT_TRUE(untrusted->bus && untrusted->bus->failure().empty());
        }
        const PrivateXServer& desktop = untrusted ? untrusted->server : *server;
        Program program(desktop.display());
        if (untrusted) {
            program.joinAccessibilityBus(untrusted->bus->address());
        }
        program.start();
        if (untrusted) {
            // The gate shows in the settings window, from which the editor opens too.
            ASSERT_TRUE(program.press("Open Profile Editor…"));
            ASSERT_TRUE(eventually([&] { return windowNamedOn(desktop, "Profile Editor"); }, 30s));
        } else {
            openEditor();
        }
        c.quit(*this, program);
        EXPECT_TRUE(program.endsSoon()) << program.output;
        EXPECT_TRUE(eventually([&] { return !windowNamedOn(desktop, "Profile Editor"); }, 5s));
    }
}

// The editor is a new window each time it opens: placed by its own size, its frame hung half a title bar
// below the middle of the screen. It stands in the middle, frame and all.
TEST_F(QuitOnX11Test, TheEditorOpensInTheMiddleOfTheScreenFrameAndAll) {
    Program program(server->display());
    program.start();
    openEditor();
    X11Windows desktop(*connection);
    const Rect screen{0, 0, double(serverOptions().width), double(serverOptions().height)};
    Rect frame;
    const bool centred = eventually([&] {
        for (const ClientWindow& client : desktop.clients()) {
            if (desktop.title(client.window).value_or("") == "Fernwright — Profile Editor") {
                frame = desktop.frame(client.window).value_or(Rect{});
            }
        }
        return std::abs(frame.midX() - screen.midX()) <= 1 && std::abs(frame.midY() - screen.midY()) <= 1;
    });
    EXPECT_TRUE(centred) << "the editor's frame lies at (" << frame.minX() << ", " << frame.minY() << ") "
                         << frame.width() << "×" << frame.height() << ", not in the middle of the screen";
    ASSERT_TRUE(eventually(
        [&] {
            return statusMenu({"Up", "Return"});
        },
        60s))
        << "the status menu never took the keys";
    EXPECT_TRUE(program.endsSoon()) << program.output;
}

// Asked to end while it still started (its first log line is out, its own handling of the request not yet in
// place), the program was killed by the request where it stood.
TEST_F(QuitOnX11Test, AskedToEndAsItStartsItEndsInOrder) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        Program program(server->display());
        program.start();
        ASSERT_TRUE(program.printed("Session: ")) << program.output;
        program.signal(number);
        EXPECT_TRUE(program.endsSoon()) << "exit status " << program.process.exitCode() << "\n"
                                        << program.output;
        EXPECT_THAT(program.output, testing::HasSubstr("Asked to end ("));
    }
}

// Asked to end once it was quitting already, past its own handling of the request and still tearing its
// windows and threads down (its thread that answers the request gone), the program was killed by the
// request and reported as killed.
TEST_F(QuitOnX11Test, AskedToEndAsItQuitsItStillEndsInOrder) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        Program program(server->display());
        program.start();
        ASSERT_TRUE(eventually([&] { return program.runsThread("signals"); }, 30s));
        ASSERT_TRUE(eventually(
            [&] {
                return statusMenu({"Up", "Return"});
            },
            60s))
            << "the status menu never took the keys";
        ASSERT_TRUE(eventually([&] { return !program.runsThread("signals"); }, 30s));
        program.signal(number);
        EXPECT_TRUE(program.endsSoon()) << "exit status " << program.process.exitCode() << "\n"
                                        << program.output;
        EXPECT_THAT(program.output, testing::Not(testing::HasSubstr("Asked to end (")));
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

// Bindings that post keys, with the person's keys coming from the server's own keyboard rather than from
// the XTest one the program posts through, and a window that writes down what reaches it.
class PostedKeysOnX11Test : public XServerSuite<PostedKeysOnX11Test> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1024, 768}}, .windowManager = WindowManager::openbox};
    }

protected:
    void SetUpWithServer() override {
        program.emplace(server->display());
        program->home.put(".config/fernwright/profiles/keys/profile.json", R"({"name": "Keys", "bindings": [
            {"trigger": {"type": "keyPress", "keyCode": 35, "modifiers": ["control"]},
             "action": {"type": "pressKey", "keyCode": 35}},
            {"trigger": {"type": "keyPress", "keyCode": 40, "modifiers": ["control"]},
             "action": {"type": "pressKey", "keyCode": 9}},
            {"trigger": {"type": "keyPress", "keyCode": 11}, "action": {"type": "pressKey", "keyCode": 8}},
            {"trigger": {"type": "keyPress", "keyCode": 96}, "action": {"type": "shell", "command": "true"}}]})");
        window.emplace(server->display());
        ASSERT_EQ(window->failure(), "");
        keyboard = X11Keyboard::load(connection->get());
        person = keyboardDevice(*connection, false);
        xtest = keyboardDevice(*connection, true);
        program->start();
        // Taken once F5 no longer reaches the window. What came is read only once A has: until its binding
        // answers, F5 waits in the server with every key typed after it, and an answer that comes too late
        // lets it through then.
        ASSERT_TRUE(eventually(
            [&] {
                window->forget();
                tap(XK_F5);
                type(XK_a, true);
                type(XK_a, false);
                if (!window->waitFor("KeyRelease 0x61 state=0x0")) {
                    return false;
                }
                const auto lines = window->lines();
                return std::ranges::find(lines, "KeyPress 0xffc2 state=0x0") == lines.end();
            },
            20s))
            << "the bindings never took their keys";
    }

    // A key of the person's keyboard going down or up.
    void type(std::uint32_t keysym, bool down) const {
        typeOn(*connection, person, *keyboard->keycodeOf(keysym), down);
    }
    void tap(std::uint32_t keysym) const {
        type(keysym, true);
        type(keysym, false);
    }
    // What reached the window since it last forgot, once A typed after it has come.
    std::vector<std::string> linesUpToA() {
        tap(XK_a);
        EXPECT_TRUE(window->waitFor("KeyRelease 0x61 state=0x0"));
        auto lines = window->lines();
        std::erase_if(lines,
                      [](const std::string& line) { return line.find(" 0x61 ") != std::string::npos; });
        return lines;
    }
    // The lines of one key, by its symbol.
    static std::vector<std::string> linesOf(const std::vector<std::string>& lines,
                                            const std::string& keysym) {
        std::vector<std::string> of;
        std::ranges::copy_if(lines, std::back_inserter(of), [&](const std::string& line) {
            return line.find(" " + keysym + " ") != std::string::npos;
        });
        return of;
    }
    std::size_t count(const std::string& line) {
        const auto lines = window->lines();
        return static_cast<std::size_t>(std::ranges::count(lines, line));
    }
    // Keys the server still counts as down, on the core keyboard or on the XTest one the program posts
    // through: the person letting go of a key the program let go of for them lets go of the core keyboard's
    // key, though the program has yet to let go of the one it posted.
    std::vector<xcb_keycode_t> keysDown() const {
        std::vector<xcb_keycode_t> down = keysDownOn(*connection, xtest);
        for (const HeldKey& key : heldKeys(*connection, [](xcb_keycode_t) { return true; })) {
            down.push_back(key.keycode);
        }
        std::ranges::sort(down);
        const auto repeated = std::ranges::unique(down);
        down.erase(repeated.begin(), repeated.end());
        return down;
    }

    std::optional<Program> program;
    std::optional<InputLogWindow> window;
    std::optional<X11Keyboard> keyboard;
    std::uint16_t person = 0;
    std::uint16_t xtest = 0;
};

// A swallowed press takes its release and its repeats with it, whatever its action posts: another key (B
// to C) or none (F5 runs a command), tapped or held past the server's repeat delay.
TEST_F(PostedKeysOnX11Test, ASwallowedKeyNeverReachesTheWindowPressedOrReleased) {
    for (const auto hold : {0ms, 1000ms}) {
        SCOPED_TRACE(hold.count());
        window->forget();
        // A person's tap outlasts the binding's answer: B goes up once C has come.
        type(XK_b, true);
        EXPECT_TRUE(window->waitFor("KeyPress 0x63 state=0x0"));
        std::this_thread::sleep_for(hold);
        type(XK_b, false);
        EXPECT_TRUE(eventually([&] { return keysDown().empty(); }, 5s)) << "C goes up with B";
        // Right after a posted key, as the server switches back to the person's keyboard.
        type(XK_F5, true);
        std::this_thread::sleep_for(hold);
        type(XK_F5, false);
        const auto lines = linesUpToA();
        EXPECT_EQ(linesOf(lines, "0x62"), std::vector<std::string>{});
        EXPECT_EQ(linesOf(lines, "0xffc2"), std::vector<std::string>{});
        ASSERT_FALSE(linesOf(lines, "0x63").empty());
        EXPECT_EQ(linesOf(lines, "0x63").front(), "KeyPress 0x63 state=0x0");
        EXPECT_EQ(linesOf(lines, "0x63").back(), "KeyRelease 0x63 state=0x0");
        EXPECT_EQ(keysDown(), std::vector<xcb_keycode_t>{});
    }
}

// F5 runs a command and posts nothing: held down, it lets go of the keyboard, and a key typed meanwhile
// reaches the window, pressed and released, while F5 never does.
TEST_F(PostedKeysOnX11Test, AKeyTypedWhileABoundKeyIsHeldReachesTheWindow) {
    window->forget();
    type(XK_F5, true);
    EXPECT_TRUE(eventually([&] { return keyboardFree(*connection, person); }, 5s));
    tap(XK_c);
    type(XK_F5, false);
    const auto lines = linesUpToA();
    EXPECT_EQ(linesOf(lines, "0xffc2"), std::vector<std::string>{});
    EXPECT_EQ(linesOf(lines, "0x63"),
              (std::vector<std::string>{"KeyPress 0x63 state=0x0", "KeyRelease 0x63 state=0x0"}));
    EXPECT_EQ(keysDown(), std::vector<xcb_keycode_t>{});
}

// Control-P presses P: the person's Control is let go around it, also while P is held and repeats, and
// nothing stays down once the person lets go, whichever key they let go first.
TEST_F(PostedKeysOnX11Test, AKeyPostedOntoItsOwnTriggerUnderAChordArrivesExactlyWhileHeld) {
    for (const bool controlFirst : {false, true}) {
        SCOPED_TRACE(controlFirst ? "Control let go first" : "P let go first");
        window->forget();
        type(XK_Control_L, true);
        type(XK_p, true);
        EXPECT_TRUE(eventually([&] { return count("KeyPress 0x70 state=0x0") >= 3; }, 5s))
            << "P repeats while held";
        type(controlFirst ? XK_Control_L : XK_p, false);
        type(controlFirst ? XK_p : XK_Control_L, false);
        // The posted release follows the person's: A typed sooner would come before it.
        EXPECT_TRUE(eventually([&] { return keysDown().empty(); }, 5s)) << "P goes up";
        const auto lines = linesOf(linesUpToA(), "0x70");
        ASSERT_GE(lines.size(), 6u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i], i % 2 == 0 ? "KeyPress 0x70 state=0x0" : "KeyRelease 0x70 state=0x0") << i;
        }
        EXPECT_EQ(keysDown(), std::vector<xcb_keycode_t>{});

        // Tapped afterwards, it arrives once.
        window->forget();
        type(XK_Control_L, true);
        type(XK_p, true);
        EXPECT_TRUE(window->waitFor("KeyPress 0x70 state=0x0")); // a person's tap outlasts the answer
        type(XK_p, false);
        type(XK_Control_L, false);
        EXPECT_TRUE(eventually([&] { return keysDown().empty(); }, 5s)) << "P goes up";
        EXPECT_EQ(linesOf(linesUpToA(), "0x70"),
                  (std::vector<std::string>{"KeyPress 0x70 state=0x0", "KeyRelease 0x70 state=0x0"}));
        EXPECT_EQ(keysDown(), std::vector<xcb_keycode_t>{});
    }
}

// Control held, K tapped twice fast, with Control-K pressing V: the second K comes while the program has yet
// to press the person's Control again after the first V, and still presses V; K never reaches the window.
TEST_F(PostedKeysOnX11Test, AChordTappedTwiceFastFiresTwice) {
    window->forget();
    type(XK_Control_L, true);
    type(XK_k, true);
    EXPECT_TRUE(window->waitFor("KeyPress 0x76 state=0x0"));
    type(XK_k, false);
    type(XK_k, true);
    EXPECT_TRUE(eventually([&] { return count("KeyPress 0x76 state=0x0") == 2; }, 5s)) << "V again";
    type(XK_k, false);
    type(XK_Control_L, false);
    EXPECT_TRUE(eventually([&] { return keysDown().empty(); }, 5s));
    const auto lines = linesUpToA();
    EXPECT_EQ(linesOf(lines, "0x6b"), std::vector<std::string>{});
    EXPECT_EQ(linesOf(lines, "0x76"),
              (std::vector<std::string>{"KeyPress 0x76 state=0x0", "KeyRelease 0x76 state=0x0",
                                        "KeyPress 0x76 state=0x0", "KeyRelease 0x76 state=0x0"}));
}

// A desktop of two monitors of different sizes whose X resources ask for 144 dots per inch, which Qt turns
// into one and a half device pixels to its own: the program's windows are laid out in Qt's pixels, while the
// displays and the pointer are measured in the server's.
class HighResolutionOnX11Test : public XServerSuite<HighResolutionOnX11Test> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1920, 1080, true}, {1920, 0, 1280, 1024}},
                .windowManager = WindowManager::openbox};
    }

protected:
    static constexpr double ratio = 1.5;

    void SetUpWithServer() override {
        if (!installed("xrdb")) {
            GTEST_SKIP() << "xrdb is not installed (scripts/deps.sh installs x11-xserver-utils)";
        }
        ASSERT_EQ(server->run({"sh", "-c", "echo 'Xft.dpi: 144' | xrdb -merge"}), 0);
        program.emplace(server->display());
        program->home.put(".config/fernwright/profiles/shown/profile.json", R"({"name": "Shown", "bindings": [
            {"trigger": {"type": "keyPress", "keyCode": 96}, "action": {"type": "shell", "command": "true"},
             "hud": {"title": "Centred", "duration": 60}},
            {"trigger": {"type": "keyPress", "keyCode": 97}, "action": {"type": "shell", "command": "true"},
             "hud": {"title": "In the corner", "position": "bottomRight", "duration": 60}}]})");
        keyboard = X11Keyboard::load(connection->get());
        person = keyboardDevice(*connection, false);
        program->start();
    }

    struct Message {
        xcb_window_t window = XCB_NONE;
        Rect card; // the window less the shadow around it
    };

    // The on-screen message that the key, tapped on the person's keyboard until the program has its
    // bindings, brings up: a new window in place of the one before.
    std::optional<Message> messageAfter(std::uint32_t keysym, xcb_window_t before) {
        std::optional<Message> shown;
        const auto fresh = [&] { return (shown = shownMessage()) && shown->window != before; };
        eventually(
            [&] {
                typeOn(*connection, person, *keyboard->keycodeOf(keysym), true);
                typeOn(*connection, person, *keyboard->keycodeOf(keysym), false);
                return eventually(fresh, 2s);
            },
            30s);
        return fresh() ? shown : std::nullopt;
    }

    // The program's window right on the root that no window manager frames and that shows.
    std::optional<Message> shownMessage() const {
        xcb_connection_t* c = connection->get();
        XcbReply<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(c, xcb_query_tree(c, connection->root()), nullptr)};
        const xcb_window_t* children = tree ? xcb_query_tree_children(tree.get()) : nullptr;
        for (int i = 0; tree && i < xcb_query_tree_children_length(tree.get()); ++i) {
            XcbReply<xcb_get_window_attributes_reply_t> attributes{
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr)};
            const auto wmClass =
                propertyBytes(readProperty(c, children[i], XCB_ATOM_WM_CLASS).get(), XCB_ATOM_STRING);
            XcbReply<xcb_get_geometry_reply_t> geometry{
                xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr)};
            if (attributes && attributes->override_redirect &&
                attributes->map_state == XCB_MAP_STATE_VIEWABLE && wmClass &&
                std::string(wmClass->begin(), wmClass->end()).find("ernwright") != std::string::npos &&
                geometry) {
                const double shadow = HUDCard::shadowMargin * ratio;
                return Message{children[i],
                               Rect{geometry->x + shadow, geometry->y + shadow, geometry->width - 2 * shadow,
                                    geometry->height - 2 * shadow}};
            }
        }
        return std::nullopt;
    }

    std::optional<Program> program;
    std::optional<X11Keyboard> keyboard;
    std::uint16_t person = 0;
};

// The message shows on the monitor under the pointer, in the middle or in its corner a margin away, the
// margin grown by the ratio as the card is: placed in Qt's pixels as if they were the server's, it stood
// down and to the right of where it belonged, or beyond the monitor's edge.
TEST_F(HighResolutionOnX11Test, TheMessageStandsWhereItBelongsOnTheMonitorUnderThePointer) {
    struct Case {
        Point pointer;
        std::uint32_t key;
        Rect monitor;
        bool centred;
    };
    const Case cases[] = {
        {{300, 200}, XK_F5, {0, 0, 1920, 1080}, true},
        {{2000, 100}, XK_F5, {1920, 0, 1280, 1024}, true},
        {{2000, 100}, XK_F6, {1920, 0, 1280, 1024}, false},
    };
    xcb_window_t before = XCB_NONE;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer at " << c.pointer.x << ", key " << c.key);
        ASSERT_EQ(server->run({"xdotool", "mousemove", std::to_string(int(c.pointer.x)),
                               std::to_string(int(c.pointer.y))}),
                  0);
        const auto shown = messageAfter(c.key, before);
        ASSERT_TRUE(shown) << "no message showed";
        before = shown->window;
        const Rect& card = shown->card;
        const double margin = FiredHUD::margin * ratio;
        if (c.centred) {
            EXPECT_NEAR(card.midX(), c.monitor.midX(), 2);
            EXPECT_NEAR(card.midY(), c.monitor.midY(), 2);
        } else {
            EXPECT_NEAR(card.maxX(), c.monitor.maxX() - margin, 2);
            EXPECT_NEAR(card.maxY(), c.monitor.maxY() - margin, 2);
        }
        // Its padding and title grown by the ratio once, not twice.
        const double least = (2 * HUDContentView::verticalPadding + HUDContentView::defaultTitleSize) * ratio;
        EXPECT_GT(card.height(), least);
        EXPECT_LT(card.height(), least * ratio);
    }
}

// From a home where the tour has not run, whose first step shows in the settings window, on a desktop whose
// window manager is the suite's.
template <class Suite> class TourWindowsSuite : public XServerSuite<Suite> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1366, 768, true}}, .windowManager = Suite::windowManager};
    }

protected:
    void SetUpWithServer() override {
        if (!installed("xdotool")) {
            GTEST_SKIP() << "xdotool is not installed (scripts/deps.sh installs it)";
        }
        program.emplace(this->server->display());
        program->home.put(".config/fernwright/defaults.json",
                          R"({"defaultProfilePromptAnswered": true, "logAxDiagnostics": true})");
        program->start();
    }

    bool shows(const std::string& title) const {
        return QuitOnX11Test::windowNamedOn(*this->server, "^" + title + "$");
    }
    bool active(const std::string& title) const {
        return this->server->run(
                   {"sh", "-c", "xdotool getactivewindow getwindowname | grep -qx '" + title + "'"}) == 0;
    }
    // Return, as a person going through the tour from the keyboard, until the tour shows the step. A busy
    // machine can lose a key sent as a window comes forward.
    void next(const std::string& step) {
        ASSERT_TRUE(eventually(
            [&] {
                this->server->run({"xdotool", "key", "Return"});
                return program->printed("[onboarding] " + step);
            },
            60s))
            << program->output;
    }

    // Next on the settings window's step opens the editor; its steps show with the settings window still
    // open, or with it out of the way.
    void walkIntoTheEditor(bool settingsStays) {
        static const std::string settings = "Fernwright";
        static const std::string editor = "Fernwright — Profile Editor";
        ASSERT_TRUE(program->printed("[onboarding] openEditor")) << program->output;
        ASSERT_TRUE(eventually([&] { return active(settings); }, startupPatience)) << "no settings window";
        next("bindingRow");
        ASSERT_TRUE(eventually([&] { return shows(editor) && active(editor); }, startupPatience))
            << "the editor never came forward";
        // One more step, taken in the editor, is the program's turn after the editor came forward.
        next("bindingToggle");
        EXPECT_EQ(shows(settings), settingsStays);
        EXPECT_TRUE(shows(editor));
    }

    std::optional<Program> program;
};

// i3 keeps the settings window, which it floats for its fixed size, over the editor, which it tiles: the
// tour's first step in the editor showed under the settings window whatever the editor's raise asked.
class TourWindowsOnI3Test : public TourWindowsSuite<TourWindowsOnI3Test> {
public:
    static constexpr WindowManager windowManager = WindowManager::i3;
};

TEST_F(TourWindowsOnI3Test, TheSettingsWindowGivesWayToTheEditorsSteps) {
    walkIntoTheEditor(false);
}

// A stacking window manager raises the editor over the settings window, which stays open behind it.
class TourWindowsOnOpenboxTest : public TourWindowsSuite<TourWindowsOnOpenboxTest> {
public:
    static constexpr WindowManager windowManager = WindowManager::openbox;
};

TEST_F(TourWindowsOnOpenboxTest, TheSettingsWindowStaysBehindTheEditor) {
    walkIntoTheEditor(true);
}

} // namespace
} // namespace fw
