#pragma once

#include "platform/Geometry.h"
#include "platform/linux/x11/XcbConnection.h"
#include "support/PrivateDbusSession.h"
#include "support/Subprocess.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// metacity, muffin (Cinnamon's), marco (MATE's) and KWin come with a private D-Bus session of their own,
// which they need; muffin and marco keep their settings in memory, so they have their defaults whatever the
// machine's user set; KWin has a HOME of its own, and no compositing, which Xvfb cannot give it. i3 reads a
// configuration of its own with no key bindings and no bar, and tiles every window it does not float.
enum class WindowManager { none, openbox, metacity, muffin, marco, kwin, i3 };

// A monitor of the private server, in X coordinates (origin top-left of the screen, y down).
struct XMonitor {
    int x = 0, y = 0, width = 0, height = 0;
    bool primary = false;
};

struct XServerOptions {
    // Set as RandR monitors named "M0", "M1", ... in this order; the first is tied to the server's one
    // output ("screen"), so it is the one that carries the output's EDID, the others to no output. Empty:
    // the server's own single monitor, as big as the screen.
    std::vector<XMonitor> screens{};
    WindowManager windowManager = WindowManager::none;
    // The X screen's size; by default just big enough for every monitor (1920×1080 without monitors).
    // Monitors added later must fit inside it.
    int width = 0, height = 0;
    // Further arguments for Xvfb: {"-extension", "XTEST"} makes a server without fake input, on which the
    // program is not trusted to watch and post input.
    std::vector<std::string> serverArguments{};
};

// A private X server (Xvfb on a display of its own, which keeps its monitors while clients come and go),
// optionally managed by openbox, for one test suite; stopped in its destructor. Start one per suite (in
// SetUpTestSuite), not per test:
//
//     static void SetUpTestSuite() {
//         server = PrivateXServer::startIfInstalled({.screens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1200,
//         true}},
//                                                    .windowManager = WindowManager::openbox});
//     }
//     void SetUp() override {
//         if (!server) GTEST_SKIP() << PrivateXServer::missingTools(WindowManager::openbox);
//         ASSERT_EQ(server->failure(), "");
//     }
class PrivateXServer {
public:
    // What is not installed for a server with this window manager, as a sentence; empty when all is.
    static std::string missingTools(WindowManager windowManager);
    // A started server, or nothing when the tools it needs are not installed.
    static std::unique_ptr<PrivateXServer> startIfInstalled(XServerOptions options);

    explicit PrivateXServer(XServerOptions options = {});
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Why the server or its window manager did not come up; empty when all is well.
    const std::string& failure() const { return failure_; }
    // The display name to connect to (":7").
    const std::string& display() const { return display_; }
    // The address of the window manager's private D-Bus session; empty where it has none.
    std::string sessionBus() const { return bus_ ? bus_->address() : std::string(); }

    // Where KWin keeps its settings (kwinrc, kglobalshortcutsrc); empty under another window manager.
    std::filesystem::path kwinConfigFolder() const;

    // Runs an X tool (xrandr, xprop, xdotool, ...) against this server to its end; its exit status.
    int run(std::vector<std::string> argv) const;
    // Starts a long-running X client (a tray host, a settings daemon) against this server; it ends with
    // the returned handle.
    Subprocess spawn(const std::vector<std::string>& argv) const;

    // Adds (or replaces) a RandR monitor by name; output "none" for none. True when xrandr succeeded.
    bool setMonitor(const std::string& name, const XMonitor& monitor,
                    const std::string& output = "none") const;
    bool deleteMonitor(const std::string& name) const;
    // Gives the server's output (and so monitor M0) an EDID, as a monitor would report it; empty bytes
    // take it away. True when the server took it.
    bool setOutputEdid(const std::vector<std::uint8_t>& edid) const;

private:
    bool startServer(int width, int height, const std::vector<std::string>& arguments);
    bool startWindowManager(WindowManager windowManager);
    bool waitForWindowManager(std::chrono::milliseconds timeout);

    std::string display_;
    std::string failure_;
    std::optional<Subprocess> server_;
    std::unique_ptr<PrivateDbusSession> bus_;
    std::unique_ptr<TemporaryFolder> home_;
    bool kwin_ = false;
    std::optional<Subprocess> windowManager_;
};

// A test suite that shares one private X server, started before its first test (skipped, with a message,
// where the tools are not installed), and gives each test a fresh connection to it:
//
//     class LinuxPointerTest : public XServerSuite<LinuxPointerTest> {
//     public:
//         static XServerOptions serverOptions() {
//             return {.screens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1200, true}},
//                     .windowManager = WindowManager::openbox};
//         }
//     };
//
// A suite's own preparations that need the server go in SetUpWithServer, which runs only once it is up.
template <typename Suite> class XServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = PrivateXServer::startIfInstalled(Suite::serverOptions()); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        if (!server) {
            GTEST_SKIP() << PrivateXServer::missingTools(Suite::serverOptions().windowManager);
        }
        ASSERT_EQ(server->failure(), "");
        auto opened = XcbConnection::open(server->display());
        ASSERT_TRUE(opened) << opened.error();
        connection = std::move(*opened);
        SetUpWithServer();
    }
    virtual void SetUpWithServer() {}

    // Where the server has the pointer, in X coordinates.
    Point serverPointer() const {
        XcbReply<xcb_query_pointer_reply_t> reply{xcb_query_pointer_reply(
            connection->get(), xcb_query_pointer(connection->get(), connection->root()), nullptr)};
        return reply ? Point{double(reply->root_x), double(reply->root_y)} : Point{-1, -1};
    }

    static inline std::unique_ptr<PrivateXServer> server;
    std::unique_ptr<XcbConnection> connection;
};

} // namespace fw
