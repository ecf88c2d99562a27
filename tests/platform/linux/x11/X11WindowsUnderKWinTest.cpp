#include "base/ManualExecutor.h"
#include "platform/linux/dbus/BusService.h"
#include "platform/linux/wayland/kwin/KWinWindows.h"
#include "platform/linux/x11/X11Windows.h"
#include "support/Eventually.h"
#include "support/PatientKWin.h"
#include "support/PrivateXServer.h"
#include "support/TemporaryFolder.h"
#include "support/TestWindow.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

// KWin on X11 refuses every request of a client's to move or resize a window it has tiled (Meta+arrow keys,
// a drag to a screen edge), and nothing on the X side tells which windows it has tiled: its window channel
// tells, and takes such a window out of its tile before the request goes out.
class X11WindowsUnderKWinTest : public XServerSuite<X11WindowsUnderKWinTest> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1280, 800, true}}, .windowManager = WindowManager::kwin};
    }

protected:
    void SetUpWithServer() override {
        auto started = BusService::start(log, server->sessionBus());
        ASSERT_TRUE(started) << started.error();
        bus = std::move(*started);
        KWinWindows::Options options = patientKWin;
        options.xwayland = false;
        channel.emplace(log, *bus, options);
    }

    void TearDown() override {
        channel.reset();
        bus.reset();
    }

    // Tiles the window as KWin's own shortcut for that tile does (kglobalaccel, which hands KWin its keys,
    // is not on the private bus), once the channel has taken every report KWin sent of it.
    void tile(X11Windows& windows, xcb_window_t window, const std::string& where) {
        // A KWin just started may take its scripting on the bus a while after it manages windows: on a
        // loaded machine, well over ten seconds.
        ASSERT_TRUE(eventually([&] { return !channel->windows().empty(); }, std::chrono::seconds(60)));
        const auto frame = [&] {
            mainQueue.drain(); // the frame is read afresh
            return windows.frame(window);
        };
        const auto before = frame();
        const auto script = scripts.put("tile.js", fmt::format(R"(
            workspace.clientList().forEach(function (w) {{
                if (w.windowId === {}) {{ workspace.activeClient = w; workspace.slotWindowQuickTile{}(); }}
            }});)",
                                                               window, where));
        const auto scripting = [&](const char* member, const DbusMessageStep& arguments) {
            return bus->call({"org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", member}, arguments)
                .has_value();
        };
        const auto named = [](sd_bus_message* m) { return sd_bus_message_append(m, "s", "fw-test-tile"); };
        scripting("unloadScript", named);
        ASSERT_TRUE(scripting("loadScript",
                              [&](sd_bus_message* m) {
                                  return sd_bus_message_append(m, "ss", script.c_str(), "fw-test-tile");
                              }) &&
                    scripting("start", {}));
        ASSERT_TRUE(eventually([&] { return frame() != before; })) << where;
        // The script reports before it answers a command: what it reported of the tile has been taken.
        ASSERT_TRUE(channel->cursor());
    }

    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    ManualExecutor mainQueue;
    TemporaryFolder scripts;
    std::unique_ptr<BusService> bus;
    std::optional<KWinWindows> channel;
};

TEST_F(X11WindowsUnderKWinTest, ATiledWindowLeavesItsTileToTakeTheFrameAskedInEveryDirection) {
    TestWindow window(server->display(), {});
    ASSERT_EQ(window.failure(), "");
    X11Windows windows(*connection, {.writes = &mainQueue,
                                     .outcomeTime = std::chrono::seconds(5),
                                     .stateTime = std::chrono::seconds(5),
                                     .releaseHold = [&](xcb_window_t w) { return channel->untile(w); }});
    EXPECT_FALSE(channel->untile(window.id())) << "a window that is not tiled is not asked about";

    int step = 0;
    for (const char* where :
         {"Left", "Right", "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight"}) {
        tile(windows, window.id(), where);
        // Size, position, size: as the window actions write a frame.
        const Rect target(100 + 20 * step++, 120, 500, 360);
        ASSERT_TRUE(windows.resize(window.id(), target.size));
        ASSERT_TRUE(windows.move(window.id(), target.origin));
        ASSERT_TRUE(windows.resize(window.id(), target.size));
        mainQueue.drain();
        EXPECT_EQ(windows.frame(window.id()), target) << where;
        EXPECT_FALSE(channel->untile(window.id())) << where << ": out of its tile";
    }
}

// Without the channel (KWin's scripting out of reach), a tiled window stays where KWin holds it, as it
// always did: the write fails as the window manager's refusal.
TEST_F(X11WindowsUnderKWinTest, WithoutTheChannelATiledWindowStaysInItsTile) {
    TestWindow window(server->display(), {});
    ASSERT_EQ(window.failure(), "");
    X11Windows windows(*connection, {.writes = &mainQueue, .outcomeTime = std::chrono::milliseconds(500)});
    tile(windows, window.id(), "Left");
    const auto tiled = windows.frame(window.id());

    ASSERT_TRUE(windows.resize(window.id(), {500, 360}));
    ASSERT_TRUE(windows.move(window.id(), {100, 120}));
    mainQueue.drain();
    EXPECT_EQ(windows.frame(window.id()), tiled);
}

} // namespace
} // namespace fw
