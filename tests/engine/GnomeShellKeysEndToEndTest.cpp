#include "engine/CompositorServices.h"
#include "engine/WaylandEngineRig.h"
#include "platform/linux/wayland/gnome/GnomeShellWindows.h"
#include "support/HeadlessGnomeShell.h"
#include "support/PatientGnomeShell.h"
#include "support/PluggedKeyboard.h"
#include "support/WaylandInputLogWindow.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace std::chrono_literals;

using GnomeShellServices = testing::CompositorServices<GnomeShellWindows>;

// Whether GNOME Shell answers a few questions in a row at once, as it does when nothing keeps it busy.
bool answersPromptly(GnomeShellWindows& channel) {
    for (int i = 0; i < 5; ++i) {
        const auto asked = std::chrono::steady_clock::now();
        if (!channel.activeWindow() || std::chrono::steady_clock::now() - asked > 250ms) {
            return false;
        }
    }
    return true;
}

TEST(GnomeShellKeysEndToEndTest, CtrlAltMFromAnEmulatedKeyboardHasGnomeShellMaximiseTheWindowInFront) {
    FW_INSIDE_UMOCKDEV();
    if (const auto missing = HeadlessGnomeShell::missingTools() + WaylandInputLogWindow::missingTools();
        !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    HeadlessGnomeShell shell({FW_GNOME_EXTENSION_43_DIR});
    ASSERT_EQ(shell.failure(), "");
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }, EventLog::Echo::none};
    auto bus = BusService::start(log, shell.sessionBus());
    ASSERT_TRUE(bus) << bus.error();
    WaylandInputLogWindow window(shell.clientEnvironment(), "fw-log", "Maximise me");
    ManualClock clock;
    ManualTimerLoop windowQueue{clock}; // where gathered window writes would go out from
    GnomeShellServices gnome(log, windowQueue, log, **bus, GnomeShellWindows::ReachListener{},
                             patientGnomeShell);
    // The first answers of a GNOME Shell and a window just started.
    ASSERT_TRUE(eventually([&] { return gnome.channel.activeWindow().has_value(); }, startupPatience));
    const auto before = gnome.channel.activeWindow()->frame;

    // A GNOME Shell busy with its start can leave a read unanswered: the screen is there once it answers.
    std::vector<CompositorScreen> screens;
    ASSERT_TRUE(eventually([&] { return !(screens = gnome.channel.screens()).empty(); }, startupPatience));
    // On a loaded machine it stays busy for a while after it answers: a key pressed then would find the
    // maximising unanswered.
    ASSERT_TRUE(eventually([&] { return answersPromptly(gnome.channel); }, 60s)) << "GNOME Shell stays busy";

    fw::testing::UmockdevTestbed bed;
    fw::testing::WaylandEngineRig rig(gnome.real());
    rig.folder.put("config/profiles/work/profile.json", R"({"bindings":[
        {"trigger":{"type":"keyPress","keyCode":46,"modifiers":["control","option"]},"action":{"type":"maximize"}}]})");
    rig.engine.start();
    fw::testing::plugInKeyboard(bed, "ctrl-alt-m.keys");

    // The usable area is read with the window: a shell busy with its start may place its top bar only now.
    std::optional<CompositorWindow> active;
    Rect usable;
    EXPECT_TRUE(eventually([&] {
        rig.mainQueue.runPending();
        windowQueue.runPending();
        active = gnome.channel.activeWindow(); // nothing while GNOME Shell leaves it unanswered
        if (const auto now = gnome.channel.screens(); !now.empty()) {
            usable = now.front().usableArea;
        }
        return active && active->frame == usable;
    })) << "from "
        << before.size.width << "×" << before.size.height << " to "
        << (active ? fmt::format("{}×{} at {},{}", active->frame.size.width, active->frame.size.height,
                                 active->frame.origin.x, active->frame.origin.y)
                   : "no answer")
        << " in a usable area of " << usable.size.width << "×" << usable.size.height << " at "
        << usable.origin.x << "," << usable.origin.y
        << "; the window services said: " << fmt::format("{}", fmt::join(log.snapshot(), "\n"))
        << "; the engine said: " << fmt::format("{}", fmt::join(rig.logged(), "\n"));
}

} // namespace
} // namespace fw
