#include "actions/MenuBarActuator.h"
#include "base/FileDescriptor.h"
#include "base/ManualExecutor.h"
#include "log/LazyModule.h"
#include "platform/AXNames.h"
#include "platform/linux/atspi/AtspiMenus.h"
#include "support/Eventually.h"
#include "support/LogMessages.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TemporaryFolder.h"
#include "support/X11Desktop.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace fw {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

constexpr const char* python = "/usr/bin/python3";
constexpr const char* busLauncher = "/usr/libexec/at-spi-bus-launcher";
const std::string menuApp = FW_FIXTURES_DIR "/atspi/menu_test_app.py";

// What is missing for a GTK application on an accessibility bus, as a sentence; empty when all is there.
std::string missingAccessibilityTools() {
    if (!std::filesystem::exists(busLauncher)) {
        return "at-spi2-core is not installed (scripts/deps.sh installs it)";
    }
    if (runProgram({python, "-c", "import gi; gi.require_version('Gtk', '3.0')"}) != 0) {
        return "python3-gi or gir1.2-gtk-3.0 is not installed (scripts/deps.sh installs them)";
    }
    return PrivateDbusSession::missingTools();
}

// The two toolkits' menu shapes: a GTK application and a Qt one, each with the same menus.
struct MenuApplication {
    std::string applicationClass;
    std::vector<std::string> command;
    EnvironmentOverrides environment;
};

std::vector<MenuApplication> menuApplications(const std::string& display) {
    return {{"Fwmenutest", {python, menuApp}, {{"DISPLAY", display}}},
            // Qt joins the accessibility bus only when told to.
            {"fwqtmenutest",
             {FW_QT_MENU_APP},
             {{"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}}}};
}

// One of them running; each activated item is a line on reports.
struct Running {
    MenuApplication spec;
    FileDescriptor reports;
    Subprocess process;
};

// Menu bars of a GTK and a Qt application, reached over a private session's accessibility bus (one bus
// per process: the accessibility library cannot move to another), clicked by the menu-bar actuator of a
// desktop whose windows, workspace and menus are the Linux ones.
class LinuxAccessibilityMenusTest : public XServerSuite<LinuxAccessibilityMenusTest> {
public:
    static XServerOptions serverOptions() { return {.windowManager = WindowManager::openbox}; }

    static void SetUpTestSuite() {
        XServerSuite::SetUpTestSuite();
        missing = missingAccessibilityTools();
        if (!server || !missing.empty()) {
            return;
        }
        // The accessibility bus starts on demand from the system's service files, as in a desktop session.
        bus = PrivateDbusSession::startIfInstalled({"/usr/share/dbus-1/services"});
        if (!bus || !bus->failure().empty()) {
            return;
        }
        for (auto& spec : menuApplications(server->display())) {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0) {
                return;
            }
            FileDescriptor reports(ends[0]);
            const FileDescriptor writing(ends[1]);
            Subprocess process(spec.command, spec.environment, writing.get());
            running.push_back({std::move(spec), std::move(reports), std::move(process)});
        }
        for (const auto& app : running) {
            if (readLine(app.reports.get(), 20s) != "ready") {
                failure = app.spec.applicationClass + " did not start";
            }
        }
    }

    static void TearDownTestSuite() {
        running.clear();
        bus.reset();
        XServerSuite::TearDownTestSuite();
    }

protected:
    void SetUp() override {
        XServerSuite::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        if (!missing.empty()) {
            GTEST_SKIP() << missing;
        }
        ASSERT_TRUE(bus && bus->failure().empty()) << (bus ? bus->failure() : "no D-Bus session");
        ASSERT_EQ(running.size(), 2u);
        ASSERT_EQ(failure, "");
        desktop.emplace(log, server->display(), mainQueue);
    }

    // Brings the application's window to the front, once its menus are on the bus.
    void bringToFront(const Running& app) {
        X11Windows windows(*connection);
        const auto window = applicationWindow(windows, app.spec.applicationClass);
        ASSERT_TRUE(window) << app.spec.applicationClass << " shows no window";
        ASSERT_TRUE(windows.activate(*window));
        ASSERT_TRUE(joinedTheBus(app.process.pid())) << app.spec.applicationClass << " shows no menu bar";
    }

    // The window manager takes an application's window on a while after it was shown.
    static std::optional<xcb_window_t> applicationWindow(X11Windows& windows, const std::string& name) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        do {
            const auto clients = windows.clients();
            const auto found = std::ranges::find(clients, name, &ClientWindow::applicationClass);
            if (found != clients.end()) {
                return found->window;
            }
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

    // An application joins the accessibility bus a while after its window shows (Qt takes its time).
    bool joinedTheBus(ProcessId pid) {
        Accessibility& ax = desktop->accessibility();
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!ax.attribute(ax.applicationElement(pid), ax::menuBar)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    // The actuator's walk, run now; the log lines it wrote since the last call.
    std::vector<std::string> act(std::vector<std::string> path) {
        const auto before = logMessages(log).size();
        MenuBarActuator actuator(*desktop, log, mainQueue);
        actuator.act(std::move(path));
        mainQueue.drain();
        const auto lines = logMessages(log);
        return {lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()};
    }

    static inline std::string missing;
    static inline std::string failure;
    static inline std::unique_ptr<PrivateDbusSession> bus;
    static inline std::vector<Running> running;

    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    ManualExecutor mainQueue;
    std::optional<X11Desktop> desktop;
};

TEST_F(LinuxAccessibilityMenusTest, ItemsAreClickedByTheirPathFromTheMenuBar) {
    const std::vector<std::string> paths[] = {
        {"File", "Open"},             // forgiving: the ellipsis may be left out
        {"File", "Export", "As PDF"}, // in a submenu
        {"edit", "PASTE"},            // case folded
    };
    const char* clicked[] = {"File > Open…", "File > Export > As PDF", "Edit > Paste"};
    for (const auto& app : running) {
        SCOPED_TRACE(app.spec.applicationClass);
        bringToFront(app);
        for (std::size_t i = 0; i < std::size(paths); ++i) {
            SCOPED_TRACE(clicked[i]);
            EXPECT_THAT(act(paths[i]), ElementsAre());
            EXPECT_EQ(readLine(app.reports.get(), 5s), clicked[i]);
        }
    }
}

TEST_F(LinuxAccessibilityMenusTest, AWrongPathIsLoggedWithWhatThereIs) {
    for (const auto& app : running) {
        SCOPED_TRACE(app.spec.applicationClass);
        bringToFront(app);
        const std::string& name = app.spec.applicationClass;
        EXPECT_THAT(act({"File", "Print"}),
                    ElementsAre("Act on Menubar: no menu item “Print” under “File” in " + name +
                                " — available: New, Open…, Export"));
        EXPECT_THAT(act({"File", "New", "Window"}),
                    ElementsAre("Act on Menubar: “File › New” is not a submenu in " + name));
    }
}

// Tk, Java and many older toolkits' windows do not name their process (_NET_WM_PID): the server knows it.
TEST_F(LinuxAccessibilityMenusTest, TheMenusOfAWindowThatNamesNoProcessAreClicked) {
    const Running& app = running.front();
    X11Windows windows(*connection);
    const auto window = applicationWindow(windows, app.spec.applicationClass);
    ASSERT_TRUE(window);
    ASSERT_EQ(server->run({"xprop", "-id", std::to_string(*window), "-remove", "_NET_WM_PID"}), 0);
    bringToFront(app);
    EXPECT_TRUE(eventually([&] {
        const auto front = desktop->workspace().frontmostApplication();
        return front && front->pid == app.process.pid();
    }));
    EXPECT_THAT(act({"File", "Open"}), ElementsAre());
    EXPECT_EQ(readLine(app.reports.get(), 5s), "File > Open…");
}

TEST_F(LinuxAccessibilityMenusTest, WithoutAnAccessibilityBusTheMenuBarCannotBeRead) {
    const Running& app = running.front();
    bringToFront(app);
    const ScopedEnvironmentVariable noSession("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    const ScopedEnvironmentVariable noBus("AT_SPI_BUS_ADDRESS", nullptr);
    Accessibility& ax = desktop->accessibility();
    EXPECT_EQ(ax.attribute(ax.applicationElement(app.process.pid()), ax::menuBar),
              tl::unexpected(AXError::cannotComplete));
    EXPECT_THAT(act({"File", "New"}), ElementsAre("Act on Menubar: can't read Fwmenutest's menu bar (is "
                                                  "Accessibility enabled for Fernwright?)"));
}

// Without its module no menu bar is read, as without an accessibility bus, and the log says why once.
TEST(AtspiMenusTest, WithoutItsModuleNoMenuBarIsRead) {
    TemporaryFolder empty;
    EventLog log(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
    LazyModule missing(AtspiMenus::moduleFile, "other applications' menus cannot be read", log,
                       {empty.path()});
    AtspiMenus menus(missing);
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(menus.menuBar(::getpid()).error(), AXError::cannotComplete);
    }
    EXPECT_EQ(menus.children(1).error(), AXError::invalidUIElement);
    EXPECT_EQ(menus.title(1).error(), AXError::invalidUIElement);
    EXPECT_EQ(menus.press(1), AXError::invalidUIElement);
    EXPECT_THAT(logMessages(log),
                ElementsAre("[modules] libfernwright-menus.so cannot be loaded (not found in " +
                            empty.path().string() + "): other applications' menus cannot be read"));
}

} // namespace
} // namespace fw
