/*
 * Checks end to end that a key binding maximises a window under a headless KWin without Xwayland.
 * A session bus service and a Wayland test window titled "Maximise me" are started, and that
 * window is found and activated. A Wayland engine rig then loads a profile that binds a
 * control+option key press to maximize. An emulated keyboard plugged in through umockdev replays a
 * key file. The test passes once the window's frame equals the first screen's usable area.
 */
#include "engine/CompositorServices.h"
#include "engine/WaylandEngineRig.h"
#include "platform/linux/wayland/kwin/KWinWindows.h"
#include "support/HeadlessKWin.h"
#include "support/PatientKWin.h"
#include "support/PluggedKeyboard.h"
#include "support/WaylandInputLogWindow.h"
#include "support/WindowTitled.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using KWinServices = testing::CompositorServices<KWinWindows>;

TEST(KWinKeysEndToEndTest, CtrlAltMFromAnEmulatedKeyboardHasKWinMaximiseTheWindowInFront) {
    FW_INSIDE_UMOCKDEV();
    if (const auto missing = HeadlessKWin::missingTools() + WaylandInputLogWindow::missingTools();
        !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    HeadlessKWin kwin({.xwayland = false});
    ASSERT_EQ(kwin.failure(), "");
    // The log's clock always gives the same time point.
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }, EventLog::Echo::none};
    auto bus = BusService::start(log, kwin.sessionBus());
    ASSERT_TRUE(bus) << bus.error();
    WaylandInputLogWindow window(kwin.clientEnvironment(), "fw-log", "Maximise me");
    ManualClock clock;
    ManualTimerLoop windowQueue{clock}; // where gathered window writes would go out from
    KWinServices services(log, windowQueue, log, **bus, patientKWin);
    const auto shown = windowTitled(services.channel, "Maximise me");
    ASSERT_TRUE(shown);
    // Activating the window puts it in front, so the maximize action targets it.
    ASSERT_TRUE(services.channel.activate(shown->id));

    fw::testing::UmockdevTestbed bed;
    fw::testing::WaylandEngineRig rig(services.real());
    rig.folder.put("config/profiles/work/profile.json", R"({"bindings":[
        {"trigger":{"type":"keyPress","keyCode":46,"modifiers":["control","option"]},"action":{"type":"maximize"}}]})");
    rig.engine.start();
    fw::testing::plugInKeyboard(bed, "ctrl-alt-m.keys");

    // Read before any key arrives; the window must reach exactly this rectangle.
    const auto usable = services.channel.screens().at(0).usableArea;
    // Each poll runs both queues, so queued engine work and window writes can go out before the
    // frame is read again.
    EXPECT_TRUE(eventually([&] {
        rig.mainQueue.runPending();
        windowQueue.runPending();
        const auto now = services.channel.window(shown->id);
        return now && now->frame == usable;
    })) << "from "
        << shown->frame.size.width << "×" << shown->frame.size.height;
}

} // namespace
} // namespace fw
