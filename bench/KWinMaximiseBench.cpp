/*
 * Measures the time from a Ctrl+Alt+M key-down reaching the engine to a headless KWin reporting
 * its window maximised. Setup skips with an error at each step that can fail: missing tools, KWin
 * or the bus service not starting, or the test window not appearing. Each iteration restores the
 * window's focus and frame with the timer paused, then sends the key-down with the timer running.
 * It polls both manual queues until the frame equals the first screen's usable area, and sends the
 * key-up after pausing again.
 */
#include "engine/CompositorServices.h"
#include "engine/WaylandEngineRig.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/wayland/kwin/KWinWindows.h"
#include "support/HeadlessKWin.h"
#include "support/WaylandInputLogWindow.h"
#include "support/WindowTitled.h"

#include <benchmark/benchmark.h>

namespace fw {
namespace {

// The time from a Ctrl+Alt+M press reaching the engine to a headless KWin reporting the window in front
// maximised: the binding's match, the maximise action through KWin's script channel, and the read-back
// until the frame settles. Reading the press from the keyboard adds what EvdevInputDecoderBench measures.
void BM_KWinCtrlAltMToMaximisedFrame(benchmark::State& state) {
    // The two lists of missing tools are joined, so an empty result means every tool is present.
    if (const auto missing = HeadlessKWin::missingTools() + WaylandInputLogWindow::missingTools();
        !missing.empty()) {
        state.SkipWithError(missing.c_str());
        return;
    }
    HeadlessKWin kwin({.xwayland = false});
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }, EventLog::Echo::none};
    auto bus = BusService::start(log, kwin.sessionBus());
    // KWin's startup failure and the bus service are checked together, after both have been tried.
    if (!kwin.failure().empty() || !bus) {
        state.SkipWithError("no headless KWin with a bus service");
        return;
    }
    WaylandInputLogWindow window(kwin.clientEnvironment(), "fw-log", "Maximise me");
    ManualClock clock;
    ManualTimerLoop windowQueue{clock};
    testing::CompositorServices<KWinWindows> services(log, windowQueue, log, **bus);
    KWinWindows& channel = services.channel;
    const auto shown = windowTitled(channel, "Maximise me");
    if (!shown) {
        state.SkipWithError("the window did not show");
        return;
    }
    testing::WaylandEngineRig rig(services.real(), false);
    // Key code 46 with control and option is the binding being measured; the same code and flags
    // are sent below.
    rig.folder.put("config/profiles/work/profile.json", R"({"bindings":[
        {"trigger":{"type":"keyPress","keyCode":46,"modifiers":["control","option"]},"action":{"type":"maximize"}}]})");
    rig.engine.start();
    const auto usable = channel.screens().at(0).usableArea;
    const std::uint64_t flags = Keysyms::controlFlag | Keysyms::optionFlag;
    for (auto _ : state) {
        state.PauseTiming();
        // Restoring focus and the original frame before each press means every iteration starts
        // unmaximised; otherwise, from the second iteration on, the poll would succeed at once.
        channel.activate(shown->id);
        channel.setFrame(shown->id, shown->frame);
        state.ResumeTiming();
        rig.desktop.inputTap().send({.type = InputEventType::keyDown, .keyCode = 46, .flags = flags});
        // Both queues are manual, so each poll drains the engine's main queue and the window queue
        // before reading the frame back.
        const bool maximised = eventually([&] {
            rig.mainQueue.runPending();
            windowQueue.runPending();
            return channel.window(shown->id)->frame == usable;
        });
        state.PauseTiming();
        rig.desktop.inputTap().send({.type = InputEventType::keyUp, .keyCode = 46, .flags = flags});
        // On failure the key-up has already been sent; the loop ends with timing still paused.
        if (!maximised) {
            state.SkipWithError("KWin did not maximise the window");
            break;
        }
        state.ResumeTiming();
    }
}
// The count is fixed at 20 iterations, and real time is used because the work crosses into KWin.
BENCHMARK(BM_KWinCtrlAltMToMaximisedFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace
} // namespace fw
