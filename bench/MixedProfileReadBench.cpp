/*
 * Times reading the generated mixed profile in two steps and as a whole: text to a JSON value with
 * parseJson5, the value to a Profile with fromJson, and both together with Profile::fromText. Each
 * benchmark fetches the text outside its timed loop.
 */
#include "base/FileIo.h"
#include "base/JsonText.h"
#include "generated/MixedProfile.h"
#include "profiles/Profile.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace fw {
namespace {

// The generated profile the start benchmark launches with, as the launch reads its profile.json: the text
// into a JSON value, then the value into a profile.
std::string mixedProfileText() {
    // The process ID in the folder name keeps separate runs apart; the folder is removed right
    // after the read, and only the text is kept.
    const auto dir = std::filesystem::temp_directory_path() / ("fw-mixed-read-" + std::to_string(getpid()));
    writeMixedProfile(dir, 0);
    auto text = readFile(dir / "profile.json");
    std::filesystem::remove_all(dir);
    if (!text) {
        std::cerr << "cannot read the generated profile\n";
        std::abort();
    }
    return *text;
}

void parseMixedProfileText(benchmark::State& state) {
    const std::string text = mixedProfileText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseJson5(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(parseMixedProfileText)->Unit(benchmark::kMillisecond);

void decodeMixedProfile(benchmark::State& state) {
    // The text is parsed outside the loop, so only Profile::fromJson is timed.
    const Json json = *parseJson5(mixedProfileText());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Profile::fromJson(json, JsonPath()));
    }
}
BENCHMARK(decodeMixedProfile)->Unit(benchmark::kMillisecond);

void readMixedProfile(benchmark::State& state) {
    const std::string text = mixedProfileText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Profile::fromText(text));
    }
}
BENCHMARK(readMixedProfile)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fw
