#pragma once

#include "support/PrivateDbusSession.h"
#include "support/Subprocess.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// A headless GNOME Shell (Wayland, or the window manager of a private X server; 1280×800 virtual monitors
// side by side, one unless asked) of a test suite's own: a private home and XDG folders, a private session
// bus (DBUS_SESSION_BUS_ADDRESS names it while the shell lives) and a second private bus standing in for the
// system bus. The given extensions are installed for the private user and enabled; the welcome dialog is
// never shown, animations are off, and the overview GNOME opens at start is closed again, so that windows
// take keys. Starting takes ten seconds or more: one per suite.
//
//     static void SetUpTestSuite() { shell = HeadlessGnomeShell::startIfInstalled({extensionFolder}); }
//     void SetUp() override {
//         if (!shell) GTEST_SKIP() << HeadlessGnomeShell::missingTools();
//         ASSERT_EQ(shell->failure(), "");
//     }
class HeadlessGnomeShell {
public:
    // What is not installed, as a sentence; empty when all is.
    static std::string missingTools();
    // extensions: folders named by each extension's uuid, holding its metadata.json and extension.js.
    // xwayland: whether the shell also runs Xwayland, on the first free X display, for X11 clients.
    static std::unique_ptr<HeadlessGnomeShell>
    startIfInstalled(std::vector<std::filesystem::path> extensions = {}, bool xwayland = false,
                     int monitors = 1);

    explicit HeadlessGnomeShell(std::vector<std::filesystem::path> extensions = {}, bool xwayland = false,
                                int monitors = 1);
    // GNOME Shell as the window manager and compositor of an X server (a private Xvfb), as GNOME's X11
    // session
    // ("GNOME on Xorg") runs it, with the same private folders and buses.
    struct OnX11Display {
        std::string display;
    };
    HeadlessGnomeShell(OnX11Display screen, std::vector<std::filesystem::path> extensions);
    ~HeadlessGnomeShell();
    HeadlessGnomeShell(const HeadlessGnomeShell&) = delete;
    HeadlessGnomeShell& operator=(const HeadlessGnomeShell&) = delete;

    // Why the shell is not ready, with the end of its own output; empty when all is well.
    const std::string& failure() const { return failure_; }
    // The session bus the shell serves ("unix:path=...").
    const std::string& sessionBus() const { return session_.address(); }
    // The Wayland display's name, in runtimeFolder().
    const std::string& waylandDisplay() const { return display_; }
    std::filesystem::path runtimeFolder() const { return folder_ / "runtime"; }
    // What a Wayland client of this shell runs with (GTK on its Wayland display, its session bus).
    EnvironmentOverrides clientEnvironment() const;
    // What an X11 client of the shell's Xwayland runs with: also its X display and the key to it. Only
    // when started with Xwayland.
    EnvironmentOverrides x11ClientEnvironment() const;
    // Sets a GNOME setting as the person would ("org.gnome.desktop.input-sources", "sources",
    // "[('xkb', 'de')]"); the shell follows it as it runs. Whether gsettings took it.
    bool setSetting(const std::string& schema, const std::string& key, const std::string& value) const;
    // The last lines the shell wrote, for a failing test's message.
    std::string output() const;

private:
    // Starts the shell with these arguments (on that X display, if any) and waits until it is ready.
    void launch(const std::vector<std::filesystem::path>& extensions, const std::string& arguments,
                const std::string& x11Display);
    void installExtensions(const std::vector<std::filesystem::path>& extensions);
    std::string waitUntilReady(const std::vector<std::filesystem::path>& extensions);
    // Where the shell said it put Xwayland; empty until it did.
    std::string findX11Display();

    TemporaryFolder folder_;
    PrivateDbusSession system_{{}, PrivateDbusSession::Role::system};
    PrivateDbusSession session_;
    std::string display_;
    std::string x11Display_;
    EnvironmentOverrides environment_; // the shell's own
    std::optional<Subprocess> shell_;
    std::string failure_;
};

} // namespace fw
