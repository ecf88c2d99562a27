/*
 * Checks LinuxPlatform when no X server is reachable: every service answers with a failure, and
 * the log carries one session line that explains why rather than a line per call. It also checks
 * the session line for Wayland compositors, a /dev/uinput that cannot make devices, and
 * LinuxWorkspace's opening of files, URLs, desktop entries and programs. Most of the workspace
 * cases use a FakeProcessLauncher whose launches are ended by hand with wait statuses, so what is
 * told and logged for each outcome can be checked in order. The last cases run the real launcher.
 */
#include "platform/linux/LinuxPlatform.h"

#include "base/ManualExecutor.h"
#include "platform/fake/FakeProcessLauncher.h"
#include "platform/linux/evdev/InputDevices.h"
#include "support/Eventually.h"
#include "support/QuietStdout.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TemporaryFolder.h"
#include "support/UmockdevTestbed.h"

#include <algorithm>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <list>
#include <mutex>

namespace fw {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class LinuxPlatformTest : public ::testing::Test {
protected:
    QuietStdout quiet;
    TemporaryFolder folder;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
};

// Asks every service twice, as the program would, where none of them has anything to reach.
void askEveryServiceTwice(LinuxPlatform& platform, const std::string& noX11) {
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
        // Desktop commands refuse with the display's own reason in the text.
        EXPECT_EQ(platform.desktopCommands().run(DesktopCommand::showDesktop),
                  tl::unexpected("not available without an X11 desktop (" + noX11 + ")"));
    }
}

TEST_F(LinuxPlatformTest, WhatIsNotBuiltYetAnswersAsAFailureAndTheSessionLineAloneSaysWhy) {
    ManualExecutor mainQueue;
    LinuxPlatform platform(log, mainQueue, folder / "defaults.json",
                           tl::unexpected(std::string("no DISPLAY is set")),
                           LinuxSession{.kind = LinuxSession::Kind::x11});
    askEveryServiceTwice(platform, "no DISPLAY is set");
    ManualExecutor loop;
    // Without an X server no input tap can be made, so null comes back.
    EXPECT_EQ(platform.inputTap().create({}, loop, [](const InputEvent&) { return false; }), nullptr);
    // Exactly two lines are logged: the session line and the multitouch line. None of the calls
    // above adds one.
    EXPECT_THAT(log.snapshot(),
                ElementsAre(HasSubstr("Session: X11 (no DISPLAY is set); every service goes through the X "
                                      "server, so without one no key or button binding fires, and window "
                                      "actions, application lists, display lists, pointer moves and posted "
                                      "keys and clicks answer as unavailable"),
                            HasSubstr("Multitouch: ")));
    platform.userDefaults().set("engineEnabled", false);
    // User defaults are written to the file named at construction.
    EXPECT_TRUE(std::filesystem::exists(folder / "defaults.json"));
}

// The actions start their programs through the platform: one they name that Linux lacks is said in the log.
TEST_F(LinuxPlatformTest, AProgramAnActionNamesThatIsNotThereIsSaidOnce) {
    ManualExecutor mainQueue;
    LinuxPlatform platform(log, mainQueue, folder / "defaults.json",
                           tl::unexpected(std::string("no DISPLAY is set")),
                           LinuxSession{.kind = LinuxSession::Kind::x11});
    EXPECT_FALSE(platform.processLauncher().launch("/usr/bin/osascript", {"-e", "beep"}).has_value());
    EXPECT_FALSE(platform.processLauncher().launch("/usr/bin/osascript", {"-e", "beep"}).has_value());
    const auto lines = log.snapshot();
    // Two failed launches of the same missing program leave one line.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Launch: cannot start /usr/bin/osascript") !=
                                       std::string::npos;
                            }),
              1);
}

// A compositor the program has no channel for: one line names everything it leaves out, however many services
// find no X server.
TEST_F(LinuxPlatformTest, OnAnUnknownCompositorTheSessionLineAloneNamesWhatIsUnavailable) {
    ManualExecutor mainQueue;
    LinuxPlatform platform(
        log, mainQueue, folder / "defaults.json", tl::unexpected(std::string("the session is Wayland")),
        LinuxSession{.kind = LinuxSession::Kind::wayland, .compositor = LinuxSession::Compositor::sway});
    askEveryServiceTwice(platform, "the session is Wayland");
    // The expected line is built to match either kind of host: a clause about posting appears only
    // where this machine's /dev/uinput is not writable.
    const std::string posting = uinputWritable()
                                    ? ""
                                    : ". Keys and clicks cannot be posted: /dev/uinput is not writable, so "
                                      "posted keys and clicks answer as unavailable";
    EXPECT_THAT(
        log.snapshot(),
        Contains(HasSubstr("Session: Wayland on sway; keys and buttons are read from the input devices. "
                           "Windows, running applications, displays and the pointer have no Wayland "
                           "service on sway yet, so window actions, application lists, display lists "
                           "and pointer moves answer as unavailable" +
                           posting)));
    // On Wayland the refusals carry the session's reason, and no line carries the X11-only phrase.
    EXPECT_THAT(log.snapshot(), Each(Not(HasSubstr("not available without an X11 desktop"))));
}

// A /dev/uinput the program may write that makes no devices (umockdev answers every uinput request with
// ENOTTY, as a node with no uinput behind it would): with a keyboard to read, sway leaves the program no way
// to post, so it is not trusted, and the session line says what failed rather than that the node is not
// writable.
TEST_F(LinuxPlatformTest, AWritableUinputThatMakesNoDevicesIsNoWayToPost) {
    FW_INSIDE_UMOCKDEV();
    fw::testing::UmockdevTestbed bed;
    bed.addFromFile(std::string(FW_FIXTURES_DIR) + "/evdev/keyboard.umockdev");
    bed.addFromString(
        "P: /devices/virtual/misc/uinput\nN: uinput\nE: DEVNAME=/dev/uinput\nE: SUBSYSTEM=misc\n"
        "E: MAJOR=10\nE: MINOR=223\nA: dev=10:223\n");
    // uinputWritable looks only at access, which the fake node passes; the failure shows only once
    // devices are made through it.
    ASSERT_TRUE(uinputWritable());
    ManualExecutor mainQueue;
    LinuxPlatform platform(
        log, mainQueue, folder / "defaults.json", tl::unexpected(std::string("the session is Wayland")),
        LinuxSession{.kind = LinuxSession::Kind::wayland, .compositor = LinuxSession::Compositor::sway});
    EXPECT_FALSE(platform.permissions().isTrusted());
    EXPECT_THAT(log.snapshot(),
                Contains(HasSubstr("Keys and clicks cannot be posted: /dev/uinput is writable, but the "
                                   "program's own input devices cannot be made through it (/dev/uinput: "
                                   "UI_SET_EVBIT failed: Inappropriate ioctl for device), so posted keys and "
                                   "clicks answer as unavailable")));
    // The log never claims the node is unwritable.
    EXPECT_THAT(log.snapshot(), Each(Not(HasSubstr("not writable"))));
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
                           "devices. Windows, running applications, displays and the pointer have no "
                           "Wayland service on GNOME Shell yet")));
    // Without a keyboard to read or a way to post, the program is not trusted, and nothing else breaks.
    EXPECT_FALSE(platform.permissions().isTrusted());
    EXPECT_TRUE(platform.displays().activeDisplays().empty());
    ManualExecutor loop;
    // A listen-only tap is still made when no keyboard is present.
    EXPECT_NE(platform.inputTap().create({.mode = InputTap::Mode::listenOnly}, loop,
                                         [](const InputEvent&) { return false; }),
              nullptr)
        << "no keyboard is plugged in to be refused";
}

TEST_F(LinuxPlatformTest, FilesAndURLsOpenThroughTheDesktopsOpener) {
    FakeJournal journal;
    FakeProcessLauncher launcher(journal);
    LinuxWorkspace workspace(launcher, log, tl::unexpected(std::string("no DISPLAY is set")));
    std::vector<std::string> told;
    const auto tell = [&told](const std::string& reason) { told.push_back(reason); };
    // Each target is handed to xdg-open as a single argument, spaces included. The reason callback
    // is optional.
    EXPECT_TRUE(workspace.openFile("/home/someone/.config/fernwright", tell));
    EXPECT_TRUE(workspace.openURL("https://example.org/a b"));
    // A relative name is made absolute against the working directory, so a leading "-" cannot be
    // read as an option by the opener.
    EXPECT_TRUE(workspace.openFile("-notes.txt"));
    EXPECT_TRUE(workspace.openURL("mailto:help@example.org", tell));
    // "--help" is refused before any launch. The reason is told at once and logged.
    EXPECT_FALSE(workspace.openURL("--help", tell));
    EXPECT_THAT(told, ElementsAre("it is not a URL")) << "a refusal is told at once";
    told.clear();
    // An empty name is refused and logged without a launch.
    EXPECT_FALSE(workspace.openFile(""));
    using Launch = FakeProcessLauncher::Launch;
    EXPECT_THAT(
        launcher.launches(),
        ElementsAre(Launch{"/usr/bin/xdg-open", {"/home/someone/.config/fernwright"}},
                    Launch{"/usr/bin/xdg-open", {"https://example.org/a b"}},
                    Launch{"/usr/bin/xdg-open", {(std::filesystem::current_path() / "-notes.txt").string()}},
                    Launch{"/usr/bin/xdg-open", {"mailto:help@example.org"}}));

    // The opener ends later; only a failure is told, as the opener's own statuses name it.
    launcher.end(0, 3 << 8);
    launcher.end(1, 0);
    launcher.end(2, 4 << 8);
    launcher.end(3, 3 << 8);
    // A wait status holds the exit code in its high byte. Exit 3 from launches 0 and 3 is told as
    // "no application…" and exit 0 tells nothing. Exit 4 from launch 2 is only logged, because
    // that call passed no callback, so told holds two lines.
    EXPECT_THAT(told, ElementsAre("no application on this desktop opens it",
                                  "no application on this desktop opens it"));

    // From here the fake refuses to launch. Both refusals are told at once, making four in all.
    journal.fail("launch");
    EXPECT_FALSE(workspace.openFile("/tmp", tell));
    EXPECT_FALSE(workspace.openURL("https://example.org", tell));
    EXPECT_EQ(told.size(), 4u) << "a launch refused is told at once too";
    // Refusals are logged when the call is made and opener failures when the opener ends, which
    // fixes this order.
    EXPECT_THAT(
        log.snapshot(),
        ElementsAre(HasSubstr("Workspace: not a URL to open: \"--help\""),
                    HasSubstr("Workspace: no file to open"),
                    HasSubstr("Workspace: cannot open /home/someone/.config/fernwright with "
                              "/usr/bin/xdg-open: no application on this desktop opens it"),
                    HasSubstr("-notes.txt with /usr/bin/xdg-open: the application that opens it failed"),
                    HasSubstr("Workspace: cannot open mailto:help@example.org with /usr/bin/xdg-open: no "
                              "application on this desktop opens it"),
                    HasSubstr("Workspace: cannot open /tmp with /usr/bin/xdg-open: "),
                    HasSubstr("Workspace: cannot open https://example.org with /usr/bin/xdg-open: ")));
}

// An application is chosen by its desktop entry; opening the entry would only show its text in an editor.
TEST_F(LinuxPlatformTest, ADesktopEntryStartsItsApplicationAndAFailureIsTold) {
    // The entry case needs gio on disk and is skipped where it is not installed.
    if (!std::filesystem::is_regular_file(LinuxWorkspace::appLauncher)) {
        GTEST_SKIP() << LinuxWorkspace::appLauncher << " is not installed (libglib2.0-bin)";
    }
    FakeJournal journal;
    FakeProcessLauncher launcher(journal);
    LinuxWorkspace workspace(launcher, log, tl::unexpected(std::string("no DISPLAY is set")));
    std::vector<std::string> told;
    // A name ending in .desktop goes to gio launch. ".desktop.txt" does not end that way, so it
    // goes to xdg-open.
    EXPECT_TRUE(workspace.openFile("/usr/share/applications/calculator.desktop",
                                   [&told](const std::string& reason) { told.push_back(reason); }));
    EXPECT_TRUE(workspace.openFile("/home/someone/notes.desktop.txt"));
    using Launch = FakeProcessLauncher::Launch;
    EXPECT_THAT(launcher.launches(),
                ElementsAre(Launch{"/usr/bin/gio", {"launch", "/usr/share/applications/calculator.desktop"}},
                            Launch{"/usr/bin/xdg-open", {"/home/someone/notes.desktop.txt"}}));
    // gio's exit 1 is told as an entry this desktop cannot start.
    launcher.end(0, 1 << 8);
    EXPECT_THAT(told, ElementsAre("it is no application this desktop can start"));
    EXPECT_THAT(log.snapshot(), ElementsAre(HasSubstr("Workspace: cannot open /usr/share/applications/"
                                                      "calculator.desktop with /usr/bin/gio: it is no "
                                                      "application this desktop can start")));
}

// Picked as "File or app", a program is the application: no opener has one for it. A script is a file.
TEST_F(LinuxPlatformTest, ACompiledProgramStartsItselfAndAScriptOpensAsAFile) {
    FakeJournal journal;
    FakeProcessLauncher launcher(journal);
    LinuxWorkspace workspace(launcher, log, tl::unexpected(std::string("no DISPLAY is set")));
    const auto script = folder.put("tool.sh", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    // The canonical path lets the expected launch compare exactly. A compiled program is launched
    // directly with no arguments, while the executable script goes to xdg-open.
    const auto program = std::filesystem::canonical("/bin/true").string();
    EXPECT_TRUE(workspace.openFile(program));
    EXPECT_TRUE(workspace.openFile(script.string()));
    using Launch = FakeProcessLauncher::Launch;
    EXPECT_THAT(launcher.launches(),
                ElementsAre(Launch{program, {}}, Launch{"/usr/bin/xdg-open", {script.string()}}));

    // Only a start that fails is told: how the program ends is its own affair.
    launcher.end(0, 1 << 8);
    // The program's exit status 1 leaves no log line; only the refused start below is logged.
    journal.fail("launch");
    std::vector<std::string> told;
    EXPECT_FALSE(workspace.openFile(program, [&told](const std::string& reason) { told.push_back(reason); }));
    EXPECT_EQ(told.size(), 1u);
    EXPECT_THAT(log.snapshot(), ElementsAre(HasSubstr("Workspace: cannot start " + program + ": ")));
}

TEST_F(LinuxPlatformTest, ADesktopEntryStartsItsApplicationForReal) {
    if (!std::filesystem::is_regular_file(LinuxWorkspace::appLauncher)) {
        GTEST_SKIP() << LinuxWorkspace::appLauncher << " is not installed (libglib2.0-bin)";
    }
    const auto marker = folder / "started";
    const auto entry = folder / "marker.desktop";
    // The entry's command creates the marker, so the marker appearing proves gio ran it.
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Marker\nExec=touch " << marker.string()
                         << "\n";
    LinuxProcessLauncher launcher;
    LinuxWorkspace workspace(launcher, log, tl::unexpected(std::string("no DISPLAY is set")));
    ASSERT_TRUE(workspace.openFile(entry.string()));
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(marker); }, std::chrono::seconds(30)))
        << "the entry's command ran";
}

// The real opener on a desktop with nothing to write mail with: no desktop to ask, no browser, no handler,
// and a PATH that finds none of them. Where the opener is not installed, its launch fails; either way the
// caller hears of it, as a mail link that opens nothing must not pass for one sent.
TEST_F(LinuxPlatformTest, AMailLinkNothingOpensIsToldToTheCaller) {
    const TemporaryFolder home;
    std::filesystem::create_directories(home / "bin");
    // The PATH, home and data folders all point at empty places, so no opener, browser or mail
    // handler can be found.
    const ScopedEnvironmentVariable path("PATH", (home / "bin").c_str());
    const ScopedEnvironmentVariable homeFolder("HOME", home.path().c_str());
    const ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", home.path().c_str());
    const ScopedEnvironmentVariable dataDirs("XDG_DATA_DIRS", home.path().c_str());
    const ScopedEnvironmentVariable configHome("XDG_CONFIG_HOME", home.path().c_str());
    // A std::list never relocates its elements, so each variable cleared here stays in place until
    // the test ends.
    std::list<ScopedEnvironmentVariable> unset;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "BROWSER", "XDG_CURRENT_DESKTOP",
                             "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
        unset.emplace_back(name, nullptr);
    }
    LinuxProcessLauncher launcher;
    std::mutex lock;
    std::vector<std::string> told;
    {
        // The workspace lives in this block, so it is gone before the final checks. The callback
        // may run on another thread, which is why told is guarded.
        LinuxWorkspace workspace(launcher, log, tl::unexpected(std::string("no DISPLAY is set")));
        workspace.openURL("mailto:help@example.org?subject=Fernwright%20feedback",
                          [&](const std::string& why) {
                              const std::lock_guard guard(lock);
                              told.push_back(why);
                          });
        // Waits up to 30 seconds for a reason, whether it comes from a refused launch where
        // xdg-open is absent or from the opener's failing exit.
        EXPECT_TRUE(eventually(
            [&] {
                const std::lock_guard guard(lock);
                return !told.empty();
            },
            std::chrono::seconds(30)));
    }
    const std::lock_guard guard(lock);
    // Exactly one non-empty reason must reach the caller.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0], "");
    EXPECT_THAT(log.snapshot(), Contains(HasSubstr("Workspace: cannot open mailto:help@example.org")));
}

} // namespace
} // namespace fw
