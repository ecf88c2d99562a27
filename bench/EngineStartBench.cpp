#include "base/AtomicFile.h"
#include "base/JsonText.h"
#include "engine/EngineRig.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>

namespace fw {
namespace {

namespace fs = std::filesystem;

constexpr int bindingCount = 1000;

// One binding of a profile mixed as people's are: 45 % key presses (a quarter of them for one
// application), 20 % touch gestures, 20 % mouse clicks, 15 % key sequences with their files. `variant`
// changes every key code, as an edit before a save would.
Json mixedBinding(int i, int variant, const fs::path& dir) {
    const int slot = i % 20;
    const int code = i + variant * bindingCount;
    Json trigger;
    if (slot < 9) {
        trigger = {{"type", "keyPress"}, {"keyCode", code}, {"modifiers", {"control", "option"}}};
        if (slot < 2) {
            trigger["app"] = "org.example.editor";
        }
    } else if (slot < 13) {
        trigger = {{"type", "gesture"},
                   {"device", "trackpad"},
                   {"fingers", 2 + i % 4},
                   {"direction", slot % 2 == 0 ? "up" : "left"}};
    } else if (slot < 17) {
        trigger = {{"type", "mouseButton"}, {"button", 3 + i % 5}, {"clicks", 1 + i % 3}};
    } else {
        const std::string file = "sequences/s" + std::to_string(i) + ".json";
        const Json keys = {{{"keyCode", code}, {"modifiers", {"control"}}, {"downAt", 0}},
                           {{"keyCode", 1}, {"downAt", 0.1}}};
        writeFileAtomically(dir / file, writePrettyJson({{"name", file}, {"keystrokes", keys}}));
        trigger = {{"type", "keySequence"}, {"file", file}};
    }
    return {{"trigger", trigger},
            {"action", {{"type", "shellFile"}, {"file", "scripts/run.sh"}, {"args", std::to_string(i)}}},
            {"hud", {{"title", "Binding " + std::to_string(i)}, {"duration", 1.5}}},
            {"name", "Binding " + std::to_string(i)}};
}

void writeMixedProfile(const fs::path& dir, int variant) {
    fs::create_directories(dir / "sequences");
    Json bindings = Json::array();
    for (int i = 0; i < bindingCount; ++i) {
        bindings.push_back(mixedBinding(i, variant, dir));
    }
    writeFileAtomically(dir / "profile.json", writePrettyJson({{"name", "Mixed"}, {"bindings", bindings}}));
}

fs::path mixedProfileDir(const testing::EngineRig& rig) {
    return rig.folder / "config" / "profiles" / "mixed";
}

// What the program does at launch with the engine enabled: load the configuration, then start the engine,
// which loads it again, until the bindings are in force. Every start is a new process: nothing is decoded.
void startToBindingsArmed(benchmark::State& state) {
    double decoded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<testing::EngineRig>();
        writeMixedProfile(mixedProfileDir(*rig), 0);
        state.ResumeTiming();
        rig->engine.loadProfile();
        rig->engine.start();
        state.PauseTiming();
        decoded += static_cast<double>(rig->store.decodedProfileFiles());
        rig.reset();
        state.ResumeTiming();
    }
    state.counters["decodedPerStart"] = benchmark::Counter(decoded, benchmark::Counter::kAvgIterations);
}
BENCHMARK(startToBindingsArmed)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A save that changes the profile, then the reload every change of the configuration makes, on a running
// engine.
void reloadAfterSave(benchmark::State& state) {
    testing::EngineRig rig;
    writeMixedProfile(mixedProfileDir(rig), 0);
    rig.engine.loadProfile();
    rig.engine.start();
    const auto before = rig.store.decodedProfileFiles();
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeMixedProfile(mixedProfileDir(rig), ++variant % 2);
        state.ResumeTiming();
        rig.engine.reload();
    }
    state.counters["decodedPerReload"] = benchmark::Counter(
        static_cast<double>(rig.store.decodedProfileFiles() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(reloadAfterSave)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
} // namespace fw
