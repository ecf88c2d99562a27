// Listing the displays of a real (private) X server with two monitors, one with an EDID: read afresh from
// RandR every time, and through LinuxDisplays, which keeps the list until the server reports a change.

#include "actions/Screens.h"
#include "platform/linux/LinuxDisplays.h"
#include "platform/linux/x11/RandrMonitors.h"
#include "support/EdidBytes.h"
#include "support/PrivateXServer.h"

#include <benchmark/benchmark.h>

namespace fw {
namespace {

// One server for every benchmark here; nothing when Xvfb is missing.
const PrivateXServer* server() {
    static const auto started = [] {
        auto s =
            PrivateXServer::startIfInstalled({.screens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1200, true}}});
        if (s && (!s->failure().empty() ||
                  !s->setOutputEdid(edidBytes("DEL", 0xA0C2, 0x4C4A3153, "DELL U2720Q")))) {
            s.reset();
        }
        return s;
    }();
    return started.get();
}

void BM_DisplaysWithEdidsUncached(benchmark::State& state) {
    if (!server()) {
        state.SkipWithError("no private X server (Xvfb and xrandr are needed)");
        return;
    }
    const auto connection = XcbConnection::open(server()->display());
    for (auto _ : state) {
        benchmark::DoNotOptimize(readMonitors(**connection));
    }
}
BENCHMARK(BM_DisplaysWithEdidsUncached);

// What the display actions ask: the screens, then each one's bounds and hardware numbers.
void BM_DisplaysWithEdidsCached(benchmark::State& state) {
    if (!server()) {
        state.SkipWithError("no private X server (Xvfb and xrandr are needed)");
        return;
    }
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    LinuxDisplays displays(log, server()->display());
    const Screens screens(displays);
    for (auto _ : state) {
        benchmark::DoNotOptimize(screens.connected());
    }
}
BENCHMARK(BM_DisplaysWithEdidsCached);

} // namespace
} // namespace fw
