#pragma once

#include "support/Subprocess.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace fw {

// A headless sway for one test suite, with Xwayland where asked, with a bar at the top of each output. sway
// refuses to run as root: it runs as nobody, in a runtime folder of its own that nobody owns.
//
//     static void SetUpTestSuite() { sway = HeadlessSway::startIfInstalled(); }
//     void SetUp() override {
//         if (!sway) GTEST_SKIP() << HeadlessSway::missingTools();
//         ASSERT_EQ(sway->failure(), "");
//     }
class HeadlessSway {
public:
    struct Options {
        int width = 1280; // of each output
        int height = 800;
        int outputs = 1; // laid out left to right
        // Windows of this application id float from the start.
        std::string floatingApplication = "fw-floating";
        std::string config{}; // more lines of its config, as a person's would have
        // sway starts Xwayland on the first X11 client, on a display of its choosing (xhost lets the test's
        // clients in).
        bool xwayland = false;
    };

    // What is not installed, as a sentence; empty when all is.
    static std::string missingTools();
    static std::unique_ptr<HeadlessSway> startIfInstalled(Options options);
    static std::unique_ptr<HeadlessSway> startIfInstalled() { return startIfInstalled(Options{}); }

    explicit HeadlessSway(Options options);
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    // Why sway did not come up; empty when all is well.
    const std::string& failure() const { return failure_; }
    // Its IPC socket ($SWAYSOCK).
    const std::filesystem::path& socket() const { return socket_; }
    // What a Wayland client of this sway runs with, or with x11 an X11 client of its Xwayland (GTK's too).
    enum class Client { wayland, x11 };
    EnvironmentOverrides clientEnvironment(Client client = Client::wayland) const;
    // The Wayland display's socket, by its full path.
    std::filesystem::path waylandSocket() const { return runtime_ / waylandDisplay_; }
    // Runs sway's command (as swaymsg does); whether sway carried it out.
    bool command(const std::string& text) const;

private:
    std::string xwaylandDisplay();

    TemporaryFolder folder_;
    std::filesystem::path runtime_, socket_;
    std::string waylandDisplay_;
    std::string x11Display_; // with Xwayland
    std::string failure_;
    std::optional<Subprocess> sway_;
};

} // namespace fw
