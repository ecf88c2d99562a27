#include "actions/MenuBarActuator.h"
#include "base/FileDescriptor.h"
#include "base/ManualExecutor.h"
#include "platform/AXNames.h"
#include "support/LogMessages.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"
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

// Sets an environment variable (or unsets it, with nothing) while it lives.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value)
        : name_(name) {
        if (const char* old = std::getenv(name)) {
            previous_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvironmentVariable() { previous_ ? ::setenv(name_, previous_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// A GTK application's menu bar, reached over a private session's accessibility bus, clicked by the
// menu-bar actuator of a desktop whose windows, workspace and menus are the Linux ones.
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
        int ends[2];
        if (!bus || !bus->failure().empty() || ::pipe2(ends, O_CLOEXEC) != 0) {
            return;
        }
        reports = FileDescriptor(ends[0]);
        const FileDescriptor writing(ends[1]);
        application.emplace(Subprocess({python, menuApp}, {{"DISPLAY", server->display()}}, writing.get()));
    }

    static void TearDownTestSuite() {
        application.reset();
        reports.close();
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
        ASSERT_TRUE(application);
        if (!ready) {
            ASSERT_EQ(readLine(reports.get(), 20s), "ready");
            ready = true;
        }
        desktop.emplace(log, *connection, server->display());
        X11Windows windows(*connection);
        const auto window = applicationWindow(windows);
        ASSERT_TRUE(window) << "the menu test application shows no window";
        ASSERT_TRUE(windows.activate(*window));
    }

    // The window manager takes the application's window on a while after it was shown.
    static std::optional<xcb_window_t> applicationWindow(X11Windows& windows) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        do {
            const auto clients = windows.clients();
            const auto found = std::ranges::find(clients, "Fwmenutest", &ClientWindow::applicationClass);
            if (found != clients.end()) {
                return found->window;
            }
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

    // The actuator's walk, run now; the log lines it wrote.
    std::vector<std::string> act(std::vector<std::string> path) {
        MenuBarActuator actuator(*desktop, log, mainQueue);
        actuator.act(std::move(path));
        mainQueue.drain();
        return logMessages(log);
    }

    static inline std::string missing;
    static inline std::unique_ptr<PrivateDbusSession> bus;
    static inline FileDescriptor reports;
    static inline std::optional<Subprocess> application;
    static inline bool ready = false;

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
    for (std::size_t i = 0; i < std::size(paths); ++i) {
        SCOPED_TRACE(clicked[i]);
        EXPECT_THAT(act(paths[i]), ElementsAre());
        EXPECT_EQ(readLine(reports.get(), 5s), clicked[i]);
    }
}

TEST_F(LinuxAccessibilityMenusTest, AWrongPathIsLoggedWithWhatThereIs) {
    EXPECT_THAT(
        act({"File", "Print"}),
        ElementsAre("Act on Menubar: no menu item “Print” under “File” in Fwmenutest — available: New, "
                    "Open…, Export"));
    EXPECT_EQ(act({"File", "New", "Window"}).back(),
              "Act on Menubar: “File › New” is not a submenu in Fwmenutest");
}

TEST_F(LinuxAccessibilityMenusTest, WithoutAnAccessibilityBusTheMenuBarCannotBeRead) {
    const EnvironmentVariable noSession("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    const EnvironmentVariable noBus("AT_SPI_BUS_ADDRESS", nullptr);
    LinuxAccessibility accessibility(log, server->display());
    const auto pid = desktop->workspace().frontmostApplication()->pid;
    EXPECT_EQ(accessibility.attribute(accessibility.applicationElement(pid), ax::menuBar),
              tl::unexpected(AXError::cannotComplete));
    EXPECT_THAT(act({"File", "New"}), ElementsAre("Act on Menubar: can't read Fwmenutest's menu bar (is "
                                                  "Accessibility enabled for Fernwright?)"));
}

} // namespace
} // namespace fw
