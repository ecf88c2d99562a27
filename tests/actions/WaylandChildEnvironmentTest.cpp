// What a script a binding runs gets for an environment on a Wayland desktop, on a headless KWin with
// Xwayland: the program's own Qt goes through Xwayland, the Qt applications it starts do not.

#include "actions/LinuxActionsHarness.h"
#include "base/FileIo.h"
#include "platform/linux/ChildEnvironment.h"
#include "platform/linux/LinuxSession.h"
#include "support/Eventually.h"
#include "support/HeadlessKWin.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/Subprocess.h"

#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <list>

namespace fw {
namespace {

using ::testing::Contains;
using ::testing::Pair;

// Whether the process has loaded Qt's platform plugin of that name ("libqxcb", "libqwayland").
bool loadedPlugin(pid_t pid, const std::string& plugin) {
    return readFile("/proc/" + std::to_string(pid) + "/maps").value_or("").find(plugin) != std::string::npos;
}

TEST(WaylandChildEnvironmentTest, AScriptGetsThePersonsEnvironmentWhileTheProgramsOwnQtGoesThroughXwayland) {
    const auto kwin = HeadlessKWin::startIfInstalled();
    if (!kwin) {
        GTEST_SKIP() << HeadlessKWin::missingTools();
    }
    ASSERT_EQ(kwin->failure(), "");
    // The person's Wayland session, with no Qt settings of their own.
    const EnvironmentOverrides session = kwin->clientEnvironment();
    std::list<ScopedEnvironmentVariable> person;
    for (const auto& [name, value] : session) {
        person.emplace_back(name.c_str(), value.c_str());
    }
    person.emplace_back("XDG_SESSION_TYPE", "wayland");
    person.emplace_back("QT_QPA_PLATFORM", nullptr);
    person.emplace_back("QT_RELY_ON_NET_WORKAREA_ATOM", nullptr);

    // The program's start, as it sets Qt up for its own windows.
    const auto settings = qtEnvironment(LinuxSession::ofProcess(), processVariable);
    ASSERT_THAT(settings, Contains(Pair("QT_QPA_PLATFORM", "xcb")));
    ChildEnvironment children = ChildEnvironment::keeping(settings, processVariable);
    std::list<ScopedEnvironmentVariable> own;
    for (const auto& [name, value] : settings) {
        own.emplace_back(name.c_str(), value.c_str());
    }
    Subprocess ownQt({FW_QT_MENU_APP});
    EXPECT_TRUE(eventually([&] { return loadedPlugin(ownQt.pid(), "libqxcb"); }, std::chrono::seconds(30)))
        << "Qt in the program's own environment opens through Xwayland";

    LinuxActionsHarness harness(kwin->x11Display(), std::move(children));
    const auto seen = harness.folder / "environment";
    const auto started = harness.folder / "started";
    const std::string partial = (harness.folder / "partial").string();
    harness.run({ShellAction{"env >" + partial + " && mv " + partial + " " + seen.string() +
                             "; " FW_QT_MENU_APP " & echo $! >" + started.string()}});
    ASSERT_TRUE(
        eventually([&] { return readFile(started).value_or("").ends_with("\n"); }, std::chrono::seconds(30)));
    const pid_t childQt = std::stoi(*readFile(started));
    const std::string environment = "\n" + readFile(seen).value_or("");
    EXPECT_EQ(environment.find("\nQT_QPA_PLATFORM="), std::string::npos) << environment;
    EXPECT_EQ(environment.find("\nQT_RELY_ON_NET_WORKAREA_ATOM="), std::string::npos) << environment;
    EXPECT_NE(environment.find("\nWAYLAND_DISPLAY=" + kwin->waylandDisplay() + "\n"), std::string::npos)
        << environment;
    EXPECT_TRUE(eventually([&] { return loadedPlugin(childQt, "libqwayland"); }, std::chrono::seconds(30)))
        << "a Qt application a script starts opens on the desktop's own way";
    EXPECT_FALSE(loadedPlugin(childQt, "libqxcb"));
    ::kill(childQt, SIGTERM);
}

} // namespace
} // namespace fw
