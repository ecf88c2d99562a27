/*
 * Compares the strict JSON parser with the JSON5 reader on the same pretty-printed text of a
 * thousand bindings. document() builds that text once and shares it, and both benchmarks report a
 * byte rate taken from its length.
 */
#include "base/JsonText.h"
#include "base/json5/Json5Reader.h"

#include <benchmark/benchmark.h>
#include <string>

namespace fw {
namespace {

// A document shaped like a large profile: a thousand bindings, each with a trigger, an action and an
// on-screen message, written the way the program writes profiles.
std::string profileLikeDocument() {
    static const char* const kinds[] = {"gesture", "tap", "keyPress", "mouseButton", "keySequence"};
    static const char* const actions[] = {"snapWindow", "switchApp", "pressKey", "runScript", "openURL"};
    Json bindings = Json::array();
    // Every field varies with i. For i = 7: kinds[2] is "keyPress", fingers is 2 + 3 = 5, fraction
    // is 0.25 + 1 × 0.25 = 0.5, and enabled is false because 7 % 7 == 0.
    for (int i = 0; i < 1000; ++i) {
        Json trigger = {
            {"type", kinds[i % 5]},
            {"fingers", 2 + i % 4},
            {"direction", i % 2 == 0 ? "left" : "up"},
            {"modifiers", Json::array({"command", "shift"})},
            {"device",
             {{"vendorID", 1452 + i}, {"productID", 613}, {"name", "Magic Trackpad " + std::to_string(i)}}}};
        Json action = {
            {"type", actions[i % 5]},
            {"fraction", 0.25 + (i % 3) * 0.25},
            {"url", "https://example.org/path/" + std::to_string(i)},
            {"keyCode", i % 128},
            {"repeat", i % 3 == 0},
            {"screen", {{"vendor", 1552}, {"model", 41000 + i}, {"serial", "C02X" + std::to_string(i)}}}};
        Json hud = {{"enabled", i % 7 != 0},
                    {"title", "Binding number " + std::to_string(i) + " — “quoted”"},
                    {"duration", 1.5},
                    {"position", "bottomCenter"},
                    {"background", {{"r", 0.1}, {"g", 0.2}, {"b", 0.3}, {"a", 0.85}}},
                    {"cornerRadius", 12}};
        bindings.push_back({{"trigger", trigger},
                            {"action", action},
                            {"hud", hud},
                            {"name", "Binding " + std::to_string(i)}});
    }
    return writePrettyJson(Json{{"name", "Benchmark profile"}, {"bindings", bindings}});
}

// The static local is built on the first call; every later call returns the same string.
const std::string& document() {
    static const std::string text = profileLikeDocument();
    return text;
}

void strictParse(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Json::parse(document()));
    }
    // Bytes processed is iterations times the document length, so both parsers report a throughput
    // over identical input.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}
BENCHMARK(strictParse)->Unit(benchmark::kMillisecond);

void json5Read(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Json5Reader::read(document()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}
BENCHMARK(json5Read)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fw
