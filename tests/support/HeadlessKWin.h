#pragma once

#include "support/PrivateDbusSession.h"
#include "support/Subprocess.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace fw {

// A headless KWin for one test suite: `kwin_wayland --virtual` (a copy of the binary, which leaves behind the
// file capability this sandbox cannot grant) in a private D-Bus session, with a runtime folder and HOME of
// its own, and by default Xwayland on an X display of its own, listening on a socket made here so that it
// never takes the display of anything else. While it lives, DBUS_SESSION_BUS_ADDRESS names its bus.
//
//     static void SetUpTestSuite() { kwin = HeadlessKWin::startIfInstalled(); }
//     void SetUp() override {
//         if (!kwin) GTEST_SKIP() << HeadlessKWin::missingTools();
//         ASSERT_EQ(kwin->failure(), "");
//     }
class HeadlessKWin {
public:
    struct Options {
        int width = 1280; // of each output
        int height = 800;
        int outputs = 1; // laid out left to right
        bool xwayland = true;
        // KDE's list of keyboard layouts ("de,us"), the first in use; empty: xkbcommon's default.
        std::string keyboardLayouts{};
        // More variables for KWin (XDG_DATA_DIRS with a desktop entry of the program under test).
        EnvironmentOverrides environment{};
    };

    // A desktop entry that makes KWin trust the executable with its restricted Wayland and D-Bus interfaces
    // (comma-separated lists; either may be empty), for a folder named in Options::environment's
    // XDG_DATA_DIRS, under applications/.
    static std::string trustEntry(const std::filesystem::path& executable,
                                  const std::string& waylandInterfaces,
                                  const std::string& dbusInterfaces = "");
    // What is not installed, as a sentence; empty when all is.
    static std::string missingTools();
    static std::unique_ptr<HeadlessKWin> startIfInstalled(Options options);
    static std::unique_ptr<HeadlessKWin> startIfInstalled() { return startIfInstalled(Options{}); }

    explicit HeadlessKWin(Options options);
    ~HeadlessKWin();
    HeadlessKWin(const HeadlessKWin&) = delete;
    HeadlessKWin& operator=(const HeadlessKWin&) = delete;

    // Ends KWin and starts it again on the same bus and sockets, as a crash and KWin's restart would; its
    // clients' windows are gone.
    void restart();

    // Why KWin did not come up; empty when all is well.
    const std::string& failure() const { return failure_; }
    const std::string& sessionBus() const { return bus_.address(); }
    // The Wayland socket's name, in the runtime folder.
    const std::string& waylandDisplay() const { return waylandDisplay_; }
    // ":N"; empty without Xwayland.
    const std::string& x11Display() const { return x11Display_; }
    const std::filesystem::path& runtimeFolder() const { return runtime_; }
    // Where KWin keeps its settings (kxkbrc, kglobalshortcutsrc).
    std::filesystem::path configFolder() const { return home_ / ".config"; }
    enum class Client { wayland, x11 };
    // What a client of this KWin runs with: its runtime folder, displays, bus and HOME, and GTK on Wayland
    // or on Xwayland.
    EnvironmentOverrides clientEnvironment(Client client = Client::wayland) const;

private:
    bool reserveDisplay();
    void start();
    void awaitReady();

    TemporaryFolder folder_;
    PrivateDbusSession bus_;
    std::filesystem::path runtime_, home_;
    std::string waylandDisplay_ = "fw-kwin";
    std::string x11Display_;
    int displayNumber_ = -1;
    int listening_ = -1;    // the X display's socket in the file system, which KWin hands to Xwayland
    int abstractName_ = -1; // holds the abstract socket's name, refusing, so X clients use the one above
    std::vector<std::string> argv_;
    EnvironmentOverrides environment_;
    Options options_;
    std::optional<Subprocess> kwin_;
    std::string failure_;
};

} // namespace fw
