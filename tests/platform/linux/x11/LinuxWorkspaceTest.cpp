#include "platform/linux/LinuxWorkspace.h"

#include "base/ManualExecutor.h"
#include "platform/AXNames.h"
#include "platform/fake/FakeProcessLauncher.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/LinuxProcessLauncher.h"
#include "platform/linux/ProgramOnPath.h"
#include "platform/linux/x11/ClientApplicationId.h"
#include "platform/linux/x11/ServerGrab.h"
#include "support/Eventually.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TemporaryFolder.h"
#include "support/TestWindow.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace fw {
namespace {

using testing::ElementsAre;

// The window manager takes an activation in its own time: what the workspace reports once it has, or after
// a deadline whatever it reports then.
std::optional<RunningApplication> frontmostOnceItIs(const Workspace& workspace,
                                                    const RunningApplication& expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto front = workspace.frontmostApplication();
    while (front != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        front = workspace.frontmostApplication();
    }
    return front;
}

const RunningApplication alpha{5001, "Alpha", "Alpha"};
const RunningApplication beta{5002, "Beta", "Beta"};

// Two windows of two applications, Alpha and Beta, on a server of the suite's options.
template <typename Suite> class WorkspaceSuite : public XServerSuite<Suite> {
protected:
    void SetUp() override {
        XServerSuite<Suite>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) {
            return;
        }
        const std::string& display = this->server->display();
        first.emplace(display, TestWindowSpec{.applicationClass = "Alpha", .pid = alpha.pid});
        second.emplace(display, TestWindowSpec{.applicationClass = "Beta", .pid = beta.pid});
        ASSERT_EQ(first->failure(), "");
        ASSERT_EQ(second->failure(), "");
        workspace.emplace(launcher, log, display);
    }

    // The window manager hands the focus to each window as it maps it: once it has answered an activation
    // sent after both maps, no late focus on a new window moves the focus from the one a test activates.
    void settleFocus(X11Windows& windows) {
        ASSERT_TRUE(windows.activate(second->id()));
        ASSERT_EQ(frontmostOnceItIs(*workspace, beta), beta);
    }

    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    FakeJournal journal;
    FakeProcessLauncher launcher{journal};
    std::optional<TestWindow> first;
    std::optional<TestWindow> second;
    std::optional<LinuxWorkspace> workspace;
};

class LinuxWorkspaceTest : public WorkspaceSuite<LinuxWorkspaceTest> {
public:
    static XServerOptions serverOptions() { return {.windowManager = WindowManager::openbox}; }
};

// Starts programs for real, and counts them.
class CountingLauncher final : public ProcessLauncher {
public:
    tl::expected<ProcessId, std::string>
    launch(const std::string& path, const std::vector<std::string>& arguments, ExitWatch ended) override {
        ++launches;
        return real.launch(path, arguments, std::move(ended));
    }

    int launches = 0;
    LinuxProcessLauncher real;
};

// The applications of these classes that a test started end with it.
class EndsApplications {
public:
    EndsApplications(const Workspace& workspace, std::vector<std::string> classes)
        : workspace_(workspace)
        , classes_(std::move(classes)) {}
    ~EndsApplications() {
        for (const auto& application : workspace_.runningApplications()) {
            if (std::ranges::count(classes_, application.bundleId) > 0 && isProcessId(application.pid)) {
                ::kill(application.pid, SIGTERM);
            }
        }
    }
    EndsApplications(const EndsApplications&) = delete;
    EndsApplications& operator=(const EndsApplications&) = delete;

private:
    const Workspace& workspace_;
    std::vector<std::string> classes_;
};

// A server that cannot tell which process a client is (without X-Resource), as for a client on another
// machine.
class UntoldProcessWorkspaceTest : public WorkspaceSuite<UntoldProcessWorkspaceTest> {
public:
    static XServerOptions serverOptions() {
        return {.windowManager = WindowManager::openbox, .serverArguments = {"-extension", "X-Resource"}};
    }
};

// muffin (Cinnamon's window manager) keeps windows from taking the focus: once the person has used another
// program, it lets no program's toolkit bring the program's own window forward, as a second start asks.
class MuffinWorkspaceTest : public WorkspaceSuite<MuffinWorkspaceTest> {
public:
    static XServerOptions serverOptions() { return {.windowManager = WindowManager::muffin}; }
};

TEST_F(LinuxWorkspaceTest, EachClientProcessIsOneApplicationNamedByItsClass) {
    // A second window of the first application does not list it twice.
    TestWindow another(server->display(), {.applicationClass = "Alpha", .pid = alpha.pid});
    ASSERT_EQ(another.failure(), "");
    EXPECT_THAT(workspace->runningApplications(), ElementsAre(alpha, beta));
    EXPECT_EQ(runningApplication(*workspace, beta.pid), beta);

    second->destroy();
    EXPECT_THAT(workspace->runningApplications(), ElementsAre(alpha));
}

TEST_F(LinuxWorkspaceTest, ApplicationsByBundleIdFollowTheClientListWithoutAskingTheServer) {
    EXPECT_EQ(workspace->applicationWithBundleId("Beta"), beta) << "read when the workspace was made";
    EXPECT_EQ(workspace->applicationWithBundleId("Gamma"), std::nullopt);

    const RunningApplication gamma{5003, "Gamma", "Gamma"};
    TestWindow third(server->display(), {.applicationClass = "Gamma", .pid = gamma.pid});
    ASSERT_EQ(third.failure(), "");
    EXPECT_TRUE(eventually([&] { return workspace->applicationWithBundleId("Gamma") == gamma; }));
    second->destroy();
    EXPECT_TRUE(eventually([&] { return !workspace->applicationWithBundleId("Beta"); }));

    // While another client holds the server, a question that went to it would wait: this one answers.
    std::future<std::optional<RunningApplication>> answer;
    {
        const ServerGrab hold(*connection);
        answer = std::async(std::launch::async, [&] { return workspace->applicationWithBundleId("Alpha"); });
        EXPECT_EQ(answer.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    }
    EXPECT_EQ(answer.get(), alpha);
}

TEST_F(LinuxWorkspaceTest, TheFrontmostApplicationFollowsActivation) {
    X11Windows windows(*connection);
    settleFocus(windows);
    ASSERT_TRUE(windows.activate(first->id()));
    EXPECT_EQ(frontmostOnceItIs(*workspace, alpha), alpha);
    EXPECT_EQ(workspace->menuBarOwningApplication(), alpha);

    ASSERT_TRUE(windows.activate(second->id()));
    EXPECT_EQ(frontmostOnceItIs(*workspace, beta), beta);
}

TEST_F(LinuxWorkspaceTest, HidingMinimisesTheApplicationsWindows) {
    X11Windows windows(*connection);
    EXPECT_TRUE(workspace->hide(alpha.pid));
    EXPECT_EQ(windows.minimized(first->id()), true);
    EXPECT_EQ(windows.minimized(second->id()), false);
    EXPECT_FALSE(workspace->hide(7777));
}

TEST_F(LinuxWorkspaceTest, ThePlatformServesTheSessionsApplicationsAndWindows) {
    TemporaryFolder folder;
    ManualExecutor mainQueue;
    LinuxPlatform platform(log, mainQueue, folder / "defaults.json", server->display());
    X11Windows windows(*connection);
    settleFocus(windows);
    ASSERT_TRUE(windows.activate(first->id()));
    EXPECT_EQ(frontmostOnceItIs(platform.workspace(), alpha), alpha);
    Accessibility& ax = platform.accessibility();
    const auto focused = ax.attribute(ax.applicationElement(alpha.pid), ax::focusedWindow);
    ASSERT_TRUE(focused && std::holds_alternative<AXElement>(*focused));
    // The frame: the 400 × 300 client area and openbox's decorations.
    const auto size = ax.attribute(std::get<AXElement>(*focused), ax::size);
    ASSERT_TRUE(size && std::holds_alternative<Size>(*size));
    EXPECT_GT(std::get<Size>(*size).width, 400);
    EXPECT_GT(std::get<Size>(*size).height, 300);
}

TEST_F(MuffinWorkspaceTest, TheProgramsOwnWindowComesForwardAfterThePersonUsedAnotherProgram) {
    if (!programOnPath("xdotool")) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    const std::string title = "Fernwright — Profile Editor";
    TestWindow own(server->display(), {.pid = ::getpid(), .title = title});
    // Another program's window of the same title is not the program's own.
    TestWindow namesake(server->display(), {.applicationClass = "Gamma", .pid = 5003, .title = title});
    ASSERT_EQ(own.failure(), "");
    ASSERT_EQ(namesake.failure(), "");
    X11Windows windows(*connection);
    ASSERT_TRUE(windows.activate(namesake.id()));
    const auto frame = windows.frame(namesake.id());
    ASSERT_TRUE(frame);
    // The person's latest input goes to the other program's window.
    ASSERT_EQ(server->run({"xdotool", "mousemove", std::to_string(static_cast<int>(frame->midX())),
                           std::to_string(static_cast<int>(frame->midY())), "click", "1"}),
              0);

    // Its answer waits only briefly for the window manager, which a loaded machine may keep longer.
    workspace->raiseOwnWindow(title);
    EXPECT_TRUE(eventually([&] { return windows.activeWindow() == own.id(); }));
    EXPECT_TRUE(eventually([&] { return windows.clients(true).back().window == own.id(); }))
        << "raised above the others";
    EXPECT_FALSE(workspace->raiseOwnWindow(title)) << "active already";
    EXPECT_FALSE(workspace->raiseOwnWindow("Fernwright"));
}

// Desktop entries in a private data folder, opened as the "Open file" action opens them: an application that
// runs comes to the front where a second start would give it a second window.
TEST_F(LinuxWorkspaceTest, OpeningARunningApplicationBringsItToTheFrontAndStartsNothing) {
    if (!std::filesystem::is_regular_file(LinuxWorkspace::appLauncher)) {
        GTEST_SKIP() << "gio is not installed";
    }
    TemporaryFolder data;
    // gio would start a bus of its own for the X display without one to find.
    const ScopedEnvironmentVariable noBus("DBUS_SESSION_BUS_ADDRESS", (data / "no-bus").c_str());
    const ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", data.path().c_str());
    const ScopedEnvironmentVariable display("DISPLAY", server->display().c_str());
    const auto entry = [&](const std::string& name, const std::string& keys) {
        return data.put("applications/" + name + ".desktop",
                        "[Desktop Entry]\nType=Application\nName=" + name + "\n" + keys + "\n");
    };
    const auto note = entry("fwtest-note", "Exec=xmessage -name fwnote \"Note one\"");
    // The same program with other arguments is another application.
    const auto otherNote = entry("fwtest-other-note", "Exec=xmessage \"Note two\"");
    // An application started through a shell is known by the class its entry names.
    const auto logo = entry("fwtest-logo", "Exec=sh -c \"exec xlogo -fg red\"\nStartupWMClass=xlogo");
    CountingLauncher launcher;
    LinuxWorkspace apps(launcher, log, server->display());
    const EndsApplications ending(apps, {"Xmessage", "XLogo"});
    X11Windows windows(*connection);
    const auto runs = [&](const std::string& bundleId) {
        return eventually([&] { return apps.applicationWithBundleId(bundleId).has_value(); });
    };
    const auto windowsOf = [&](const std::string& applicationClass) {
        return std::ranges::count(windows.clients(), applicationClass, &ClientWindow::applicationClass);
    };

    ASSERT_TRUE(apps.openFile(note));
    ASSERT_TRUE(runs("Xmessage"));
    const auto noteApp = *apps.applicationWithBundleId("Xmessage");
    ASSERT_TRUE(windows.activate(second->id()));
    EXPECT_TRUE(apps.openFile(note));
    EXPECT_EQ(launcher.launches, 1);
    EXPECT_EQ(frontmostOnceItIs(apps, noteApp), noteApp);

    EXPECT_TRUE(apps.openFile(otherNote));
    EXPECT_EQ(launcher.launches, 2);
    EXPECT_TRUE(eventually([&] { return windowsOf("Xmessage") == 2; }));

    // A compiled program opened by its path is known by its process.
    const auto xlogo = programOnPath("xlogo");
    ASSERT_TRUE(xlogo);
    ASSERT_TRUE(apps.openFile(xlogo->string()));
    ASSERT_TRUE(runs("XLogo"));
    const auto logoApp = *apps.applicationWithBundleId("XLogo");
    ASSERT_TRUE(windows.activate(second->id()));
    EXPECT_TRUE(apps.openFile(xlogo->string()));
    EXPECT_EQ(launcher.launches, 3);
    EXPECT_EQ(frontmostOnceItIs(apps, logoApp), logoApp);

    // An entry that names the running program's class brings it back from the dock.
    const auto clients = windows.clients();
    const auto logoWindow = std::ranges::find(clients, "XLogo", &ClientWindow::applicationClass)->window;
    ASSERT_TRUE(windows.minimize(logoWindow));
    EXPECT_TRUE(apps.openFile(logo));
    EXPECT_EQ(launcher.launches, 3);
    // The window manager may tell the window shown again a moment after it made it active.
    EXPECT_TRUE(eventually([&] { return windows.minimized(logoWindow) == false; }));
    EXPECT_EQ(frontmostOnceItIs(apps, logoApp), logoApp);
    EXPECT_EQ(windowsOf("XLogo"), 1);
    EXPECT_THAT(log.snapshot(), testing::IsEmpty());
}

// xev, xmessage and many older clients name no process (_NET_WM_PID); a number no process can have is as good
// as none. The server knows these clients' process: this test's own.
TEST_F(LinuxWorkspaceTest, AWindowThatNamesNoProcessBelongsToItsClientsProcess) {
    TestWindow xmessage(server->display(), {.applicationClass = "Xmessage", .pid = 0});
    TestWindow garbled(server->display(), {.applicationClass = "Xev", .pid = -1});
    ASSERT_EQ(xmessage.failure(), "");
    ASSERT_EQ(garbled.failure(), "");
    const RunningApplication own{::getpid(), "Xmessage", "Xmessage"};
    EXPECT_THAT(workspace->runningApplications(), ElementsAre(alpha, beta, own));
    EXPECT_TRUE(eventually([&] { return workspace->applicationWithBundleId("Xmessage") == own; }));

    X11Windows windows(*connection);
    ASSERT_TRUE(windows.activate(xmessage.id()));
    EXPECT_EQ(frontmostOnceItIs(*workspace, own), own);

    // A window of the same process that names it is the same application, named by its first window.
    TestWindow named(server->display(), {.applicationClass = "Fwtest", .pid = ::getpid()});
    ASSERT_EQ(named.failure(), "");
    EXPECT_THAT(workspace->runningApplications(), ElementsAre(alpha, beta, own));
    EXPECT_TRUE(workspace->hide(own.pid));
    for (const xcb_window_t window : {xmessage.id(), garbled.id(), named.id()}) {
        EXPECT_EQ(windows.minimized(window), true);
    }
    EXPECT_EQ(windows.minimized(first->id()), false);
}

// Without a process, a client is an application of its own, named by its class, or by its connection.
TEST_F(UntoldProcessWorkspaceTest, AClientThatNamesNoProcessIsAnApplicationOfItsOwn) {
    TestWindow xmessage(server->display(), {.applicationClass = "Xmessage", .pid = 0});
    TestWindow garbled(server->display(), {.applicationClass = "Xev", .pid = -1});
    ASSERT_EQ(xmessage.failure(), "");
    ASSERT_EQ(garbled.failure(), "");
    TestWindow nameless(server->display(), {.applicationClass = "", .pid = 0});
    ASSERT_EQ(nameless.failure(), "");
    const auto running = workspace->runningApplications();
    ASSERT_EQ(running.size(), 5u);
    const RunningApplication& xmessageApp = running[2];
    const RunningApplication& xevApp = running[3];
    const RunningApplication& namelessApp = running[4];
    EXPECT_EQ(xmessageApp.bundleId, "Xmessage");
    EXPECT_EQ(xmessageApp.name, "Xmessage");
    EXPECT_EQ(xevApp.bundleId, "Xev");
    EXPECT_EQ(namelessApp.bundleId, "");
    const xcb_window_t resourceBase = nameless.id() & ~xcb_get_setup(connection->get())->resource_id_mask;
    EXPECT_EQ(namelessApp.name, fmt::format("X client {:#x}", resourceBase));
    for (const auto& app : {xmessageApp, xevApp, namelessApp}) {
        EXPECT_FALSE(isProcessId(app.pid)) << app.bundleId << " " << app.pid;
    }
    EXPECT_NE(xmessageApp.pid, xevApp.pid);

    X11Windows windows(*connection);
    ASSERT_TRUE(windows.activate(xmessage.id()));
    EXPECT_EQ(frontmostOnceItIs(*workspace, xmessageApp), xmessageApp);
    EXPECT_TRUE(workspace->hide(xmessageApp.pid));
    EXPECT_EQ(windows.minimized(xmessage.id()), true);
    EXPECT_EQ(windows.minimized(garbled.id()), false);
}

TEST_F(UntoldProcessWorkspaceTest, TheFocusedWindowOfAClientThatNamesNoProcessCanBeMovedButShowsNoMenus) {
    TemporaryFolder folder;
    ManualExecutor mainQueue;
    LinuxPlatform platform(log, mainQueue, folder / "defaults.json", server->display());
    TestWindow xmessage(server->display(), {.applicationClass = "Xmessage", .pid = 0});
    ASSERT_EQ(xmessage.failure(), "");
    X11Windows windows(*connection);
    ASSERT_TRUE(windows.activate(xmessage.id()));
    ASSERT_TRUE(eventually([&] {
        const auto front = platform.workspace().frontmostApplication();
        return front && front->bundleId == "Xmessage";
    }));
    const ProcessId app = platform.workspace().frontmostApplication()->pid;

    Accessibility& ax = platform.accessibility();
    const auto focused = ax.attribute(ax.applicationElement(app), ax::focusedWindow);
    ASSERT_TRUE(focused && std::holds_alternative<AXElement>(*focused));
    EXPECT_EQ(ax.setAttribute(std::get<AXElement>(*focused), ax::position, Point{40, 30}), AXError::success);
    EXPECT_EQ(ax.attribute(std::get<AXElement>(*focused), ax::position), AXValue(Point{40, 30}));

    // The accessibility bus knows processes only: the failure an application without menus meets, said once.
    for (int ask = 0; ask < 2; ++ask) {
        EXPECT_EQ(ax.attribute(ax.applicationElement(app), ax::menuBar), tl::unexpected(AXError::noValue));
    }
    const auto lines = log.snapshot();
    EXPECT_EQ(std::ranges::count_if(lines,
                                    [](const std::string& line) {
                                        return line.find("do not name its process (_NET_WM_PID)") !=
                                               std::string::npos;
                                    }),
              1);
}

} // namespace
} // namespace fw
