#include "platform/linux/LinuxPlatform.h"

#include "base/ManualExecutor.h"
#include "platform/fake/FakeProcessLauncher.h"
#include "support/QuietStdout.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

class LinuxPlatformTest : public testing::Test {
protected:
    QuietStdout quiet;
    TemporaryFolder folder;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
};

TEST_F(LinuxPlatformTest, WhatIsNotBuiltYetAnswersAsAFailureAndSaysSoOnce) {
    ManualExecutor mainQueue;
    LinuxPlatform platform(log, mainQueue, folder / "defaults.json",
                           tl::unexpected(std::string("no DISPLAY is set")));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(platform.permissions().isTrusted());
        EXPECT_FALSE(platform.permissions().requestTrust());
        Accessibility& ax = platform.accessibility();
        const AXElement app = ax.applicationElement(123);
        EXPECT_EQ(ax.attribute(app, "AXFocusedWindow"), tl::unexpected(AXError::apiDisabled));
        EXPECT_EQ(ax.setAttribute(app, "AXSize", Size{1, 1}), AXError::attributeUnsupported);
        EXPECT_EQ(ax.performAction(app, "AXRaise"), AXError::actionUnsupported);
        EXPECT_TRUE(platform.displays().activeDisplays().empty());
        EXPECT_TRUE(platform.displays().screens().empty());
        EXPECT_FALSE(platform.pointer().warp({1, 2}));
        EXPECT_FALSE(platform.eventPoster().post(PostedEvent{}));
        EXPECT_EQ(platform.workspace().frontmostApplication(), std::nullopt);
        EXPECT_TRUE(platform.workspace().runningApplications().empty());
        EXPECT_EQ(platform.multitouchSource().deviceList(), std::vector<MultitouchDevice>{});
        EXPECT_EQ(platform.deviceRegistry().properties(7), std::nullopt);
        ManualExecutor loop;
        EXPECT_EQ(platform.inputTap().create({}, loop, [](const InputEvent&) { return false; }), nullptr);
        EXPECT_EQ(platform.desktopCommands().run(DesktopCommand::showDesktop),
                  tl::unexpected(std::string("not available without an X11 desktop (no DISPLAY is set)")));
    }
    EXPECT_THAT(log.snapshot(),
                ElementsAre(HasSubstr("Displays: "), HasSubstr("Accessibility: "), HasSubstr("Workspace: "),
                            HasSubstr("Session: X11 (no DISPLAY is set)"), HasSubstr("Permissions: "),
                            HasSubstr("Pointer: "), HasSubstr("Posting events: "), HasSubstr("Multitouch: "),
                            HasSubstr("Input tap: ")));
    platform.userDefaults().set("engineEnabled", false);
    EXPECT_TRUE(std::filesystem::exists(folder / "defaults.json"));
}

TEST_F(LinuxPlatformTest, AWaylandSessionSaysOnceWhatServesItAndWhatHasNoServiceThere) {
    ManualExecutor mainQueue;
    LinuxPlatform platform(log, mainQueue, folder / "defaults.json",
                           tl::unexpected(std::string("the session is Wayland")),
                           LinuxSession{.kind = LinuxSession::Kind::wayland,
                                        .compositor = LinuxSession::Compositor::gnomeShell});
    EXPECT_THAT(
        log.snapshot(),
        Contains(HasSubstr("Session: Wayland on GNOME Shell; keys and buttons are read from the input "
                           "devices. Windows, displays and the pointer have no Wayland service on GNOME "
                           "Shell yet")));
    // Without a keyboard to read or a way to post, the program is not trusted, and nothing else breaks.
    EXPECT_FALSE(platform.permissions().isTrusted());
    EXPECT_TRUE(platform.displays().activeDisplays().empty());
    ManualExecutor loop;
    EXPECT_NE(platform.inputTap().create({.mode = InputTap::Mode::listenOnly}, loop,
                                         [](const InputEvent&) { return false; }),
              nullptr)
        << "no keyboard is plugged in to be refused";
}

TEST_F(LinuxPlatformTest, FilesAndURLsOpenThroughTheDesktopsOpener) {
    FakeJournal journal;
    FakeProcessLauncher launcher(journal);
    LinuxWorkspace workspace(launcher, log, tl::unexpected(std::string("no DISPLAY is set")));
    EXPECT_TRUE(workspace.openFile("/home/someone/.config/fernwright"));
    EXPECT_TRUE(workspace.openURL("https://example.org/a b"));
    EXPECT_TRUE(workspace.openFile("-notes.txt"));
    EXPECT_FALSE(workspace.openURL("--help"));
    EXPECT_FALSE(workspace.openFile(""));
    using Launch = FakeProcessLauncher::Launch;
    EXPECT_THAT(launcher.launches(),
                ElementsAre(Launch{"/usr/bin/xdg-open", {"/home/someone/.config/fernwright"}},
                            Launch{"/usr/bin/xdg-open", {"https://example.org/a b"}},
                            Launch{"/usr/bin/xdg-open",
                                   {(std::filesystem::current_path() / "-notes.txt").string()}}));

    // The opener ends later; only a failure is told, as the opener's own statuses name it.
    launcher.end(0, 3 << 8);
    launcher.end(1, 0);
    launcher.end(2, 4 << 8);

    journal.fail("launch");
    EXPECT_FALSE(workspace.openFile("/tmp"));
    EXPECT_THAT(
        log.snapshot(),
        ElementsAre(HasSubstr("Workspace: not available without an X11 desktop"),
                    HasSubstr("Workspace: not a URL to open: \"--help\""),
                    HasSubstr("Workspace: no file to open"),
                    HasSubstr("Workspace: cannot open /home/someone/.config/fernwright with "
                              "/usr/bin/xdg-open: no application on this desktop opens it"),
                    HasSubstr("-notes.txt with /usr/bin/xdg-open: the application that opens it failed"),
                    HasSubstr("Workspace: cannot open /tmp with /usr/bin/xdg-open: ")));
}

} // namespace
} // namespace fw
