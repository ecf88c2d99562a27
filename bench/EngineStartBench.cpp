#include "engine/EngineRig.h"
#include "generated/MixedProfile.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>

namespace fw {
namespace {

namespace fs = std::filesystem;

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

// Each of the two loads of a start once the files are parsed (by the read-ahead, or the load before): the
// files were written long enough ago that their stamps vouch for them, as at a start after a login.
void loadOfParsedFiles(benchmark::State& state) {
    testing::EngineRig rig;
    writeMixedProfile(mixedProfileDir(rig), 0);
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : fs::recursive_directory_iterator(rig.folder / "config" / "profiles")) {
        fs::last_write_time(entry.path(), longAgo);
    }
    rig.engine.loadProfile();
    const auto before = rig.store.decodedProfileFiles() + rig.store.decodedSequenceFiles();
    for (auto _ : state) {
        rig.engine.loadProfile();
    }
    state.counters["decodedPerLoad"] = benchmark::Counter(
        static_cast<double>(rig.store.decodedProfileFiles() + rig.store.decodedSequenceFiles() - before),
        benchmark::Counter::kAvgIterations);
}
BENCHMARK(loadOfParsedFiles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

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
