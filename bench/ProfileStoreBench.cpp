/*
 * Times the engine's configuration load over a library of 20 profiles with 250 bindings each: a
 * store bootstrap followed by ProfileResolver::resolve. The library is written once into a
 * temporary folder, and the store is bootstrapped once outside the timed loop, so the timed
 * bootstraps work on an already indexed library. Counters report the last merge's resolved binding
 * count and the number of lines the store wrote to the system log.
 */
#include "base/AtomicFile.h"
#include "base/JsonText.h"
#include "log/EventLog.h"
#include "platform/SystemLog.h"
#include "profiles/ProfileResolver.h"
#include "profiles/ProfileStore.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <string>

namespace fw {
namespace {

namespace fs = std::filesystem;

constexpr int profileCount = 20;
constexpr int bindingsPerProfile = 250;

// Keeps only a count of written lines; the count becomes the sqliteFailures counter.
class CountingSystemLog final : public SystemLog {
public:
    void write(std::string_view) override { ++lines; }
    int lines = 0;
};

// Profile p binds 250 triggers, of which a fifth are also bound by its neighbour, so the merge drops some and
// the conflicts are not empty: key presses with and without modifiers and an application, swipes, taps and
// a few key sequences with their files.
Json benchmarkBinding(int p, int i, const fs::path& dir) {
    // Profiles step k by 200 but hold 250 bindings, so i from 200 to 249 of profile p shares k
    // with i from 0 to 49 of profile p + 1. For example, p = 0, i = 200 and p = 1, i = 0 both give
    // k = 200 and the same i % 5. That is the overlapping fifth.
    const int k = p * 200 + i;
    Json trigger;
    // The i % 5 == 4 case is a key sequence when i % 25 == 4 (i = 4, 29, 54, …), ten per profile,
    // and a tap otherwise.
    switch (i % 5) {
    case 0:
        trigger = {{"type", "gesture"},
                   {"device", "trackpad"},
                   {"fingers", 2 + k % 4},
                   {"direction", "up"},
                   {"sourceDevice", {{"serial", "T" + std::to_string(k)}}}};
        break;
    case 1:
        trigger = {{"type", "keyPress"}, {"keyCode", k}, {"modifiers", {"shift", "command"}}};
        break;
    case 2:
        trigger = {{"type", "keyPress"}, {"keyCode", k}, {"app", "org.example.app" + std::to_string(k % 7)}};
        break;
    case 3:
        trigger = {{"type", "mouseButton"}, {"button", 3 + k % 5}, {"clicks", 1 + k}};
        break;
    default:
        if (i % 25 == 4) {
            // The trigger names the file relative to the profile folder, and the file is written
            // at that same place under dir.
            const std::string file = "sequences/s" + std::to_string(k) + ".json";
            Json keys = {{{"keyCode", k}, {"modifiers", {"control"}}, {"downAt", 0}},
                         {{"keyCode", 1}, {"downAt", 0.1}}};
            writeFileAtomically(dir / file, writePrettyJson({{"name", file}, {"keystrokes", keys}}));
            trigger = {{"type", "keySequence"}, {"file", file}};
        } else {
            trigger = {{"type", "tap"}, {"device", "magicMouse"}, {"fingers", k}};
        }
    }
    Json action = {{"type", "shellFile"}, {"file", "scripts/run.sh"}, {"args", std::to_string(i)}};
    Json hud = {{"title", "Binding " + std::to_string(i)}, {"duration", 1.5}, {"position", "bottom"}};
    return {{"trigger", trigger}, {"action", action}, {"hud", hud}, {"name", "Binding " + std::to_string(i)}};
}

void writeLibrary(const fs::path& base) {
    for (int p = 0; p < profileCount; ++p) {
        const fs::path dir = base / "profiles" / ("profile-" + std::to_string(p));
        fs::create_directories(dir / "sequences");
        Json bindings = Json::array();
        for (int i = 0; i < bindingsPerProfile; ++i) {
            bindings.push_back(benchmarkBinding(p, i, dir));
        }
        Json profile = {{"name", "Profile " + std::to_string(p)}, {"bindings", bindings}};
        // Only profile 3 carries a grid, so the merge sees one profile with a layout besides
        // bindings.
        if (p == 3) {
            profile["grid"] = {{"rowDividers", {0.5}}, {"columnDividers", {0.25, 0.75}}};
        }
        writeFileAtomically(dir / "profile.json", writePrettyJson(profile));
    }
}

// The configuration load of the engine: bootstrap of an indexed library, then the merge.
void bootstrapAndResolve(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "fw-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    const fs::path base = pattern;
    writeLibrary(base);
    CountingSystemLog systemLog;
    EventLog eventLog(std::nullopt, [] { return std::chrono::system_clock::now(); });
    ProfileStore store(base, systemLog, eventLog);
    // This untimed first bootstrap builds the index, so every timed bootstrap starts from an
    // indexed library.
    store.bootstrap();

    std::size_t resolved = 0;
    for (auto _ : state) {
        store.bootstrap();
        const auto resolution = ProfileResolver::resolve(store);
        resolved = resolution->resolved.size();
        benchmark::DoNotOptimize(resolution);
    }
    state.counters["bindings"] = static_cast<double>(resolved);
    state.counters["sqliteFailures"] = systemLog.lines;
    // The temporary library is removed only after the last iteration.
    fs::remove_all(base);
}
BENCHMARK(bootstrapAndResolve)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
} // namespace fw
