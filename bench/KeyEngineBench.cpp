/*
 * Times KeyEngine's decision for a single bound key-down against 500 key-press bindings and 50 key
 * sequences. Setup writes the sequence files into a fresh temporary folder and builds the engine
 * over fakes and a manual clock. The folder is then removed, so none of these files exists while
 * the timed loop runs. Each iteration passes the same ⌘K event from sender 42. NoActions counts
 * every action run, and the final check aborts unless the count equals the number of iterations.
 */
#include "base/ManualClock.h"
#include "base/ManualTimerLoop.h"
#include "engine/KeyEngine.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeDeviceRegistry.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <iostream>
#include <sstream>
#include <stdlib.h>

namespace fw {
namespace {

constexpr std::int64_t benchedKey = 40; // K

// Counts run() calls and shows no messages, so the measured cost is the decision and dispatch
// alone.
class NoActions : public KeyActions {
public:
    void run(const ActionSpec&, const std::optional<HUDConfig>&, const std::string&) override { ++fired; }
    void showMessage(const std::optional<HUDConfig>&, const std::string&, const std::string&) override {}
    std::int64_t fired = 0;
};

// Parses and decodes one binding from JSON text; any error is printed and the process aborts.
ProfileBinding binding(const std::string& text) {
    auto parsed = ProfileBinding::fromJson(Json::parse(text), JsonPath());
    if (!parsed) {
        std::cerr << parsed.error().describe() << '\n';
        std::abort();
    }
    return *parsed;
}

// 500 key-press bindings over every key and modifier combination, some scoped to an application or a
// keyboard; the one the benchmark presses (⌘K from the scoped keyboard) comes last. 50 sequences that all
// begin with ⌘K, so each key-down moves every one of them.
std::vector<ProfileBinding> bindings(const std::filesystem::path& folder) {
    std::vector<ProfileBinding> result;
    const char* modifiers[] = {R"([])", R"(["command"])", R"(["shift"])", R"(["control","option"])"};
    // Filler key codes are i % 120, except that 40 is replaced by 130. For example, i = 40 and i =
    // 160 both bind 130, so no filler uses the benched key. Modifiers cycle through four sets.
    // Every 7th binding is scoped to the app, and every 11th that is not a 7th is scoped to the
    // keyboard (i = 11 is, i = 77 goes to the app).
    for (int i = 0; i < 499; ++i) {
        std::string extra;
        if (i % 7 == 0) {
            extra = R"(,"app":"com.example.editor")";
        } else if (i % 11 == 0) {
            extra = R"(,"sourceDevice":{"serial":"BENCH-KEYBOARD-0001"})";
        }
        result.push_back(binding(fmt::format(
            R"({{"trigger":{{"type":"keyPress","keyCode":{},"modifiers":{}{}}},"action":{{"type":"lockScreen"}}}})",
            i % 120 == benchedKey ? 130 : i % 120, modifiers[i % 4], extra)));
    }
    // The 500th key-press binding; given the filler rule, it is the only one on key 40.
    result.push_back(binding(
        R"({"trigger":{"type":"keyPress","keyCode":40,"modifiers":["command"],
            "sourceDevice":{"serial":"BENCH-KEYBOARD-0001"}},"action":{"type":"missionControl"}})"));
    for (int i = 0; i < 50; ++i) {
        const auto file = folder / fmt::format("sequence-{}.json", i);
        KeySequenceDefinition definition;
        definition.name = fmt::format("sequence {}", i);
        // Every sequence opens with ⌘K, then keys i and i + 1, so each key-down of ⌘K advances all
        // 50 of them.
        definition.keystrokes = {
            {benchedKey, std::vector{ModifierName::command}, 0, std::nullopt, std::nullopt},
            {i, std::nullopt, 0.2, std::nullopt, std::nullopt},
            {i + 1, std::nullopt, 0.4, std::nullopt, std::nullopt}};
        if (!definition.save(file)) {
            std::abort();
        }
        result.push_back(binding(fmt::format(
            R"({{"trigger":{{"type":"keySequence","file":"{}"}},"action":{{"type":"missionControl"}}}})",
            file.string())));
    }
    return result;
}

// The decision for one key-down of a bound key, the answer the event tap waits for.
void keyDownDecision(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "fw-bench-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, which is why the string's writable buffer is passed;
    // failure returns nullptr and the process aborts.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    const std::filesystem::path folder = pattern;
    FakeDesktop desktop;
    NoActions actions;
    ManualClock clock(1000);
    ManualTimerLoop repeatLoop(clock);
    std::ostringstream console;
    std::atomic<bool> debug{false};
    DebugTrace trace(console, debug);
    EventLog log(std::nullopt, [] { return std::chrono::system_clock::time_point(); });
    FakeJournal registryJournal;
    FakeDeviceRegistry registry(registryJournal);
    // Registers sender 42 with the serial that the scoped bindings name, so the event below
    // matches them.
    registry.add(42, {.serialNumber = "BENCH-KEYBOARD-0001"});
    KeyEventSource keys(desktop.eventPoster());
    KeyEngine engine(
        std::make_shared<const MergedBindings>(bindings(folder)), folder, {},
        {actions, keys, desktop.workspace(), registry, repeatLoop, clock, log, trace, console, console});
    std::filesystem::remove_all(folder);

    InputEvent keyDown;
    keyDown.keyCode = benchedKey;
    keyDown.flags = ModifierFlags::command;
    keyDown.senderID = 42;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.handle(keyDown));
    }
    // Ensures the timing is only reported when the bound action fired once per key-down.
    if (actions.fired != static_cast<std::int64_t>(state.iterations())) {
        std::cerr << "the bound key did not fire at every key-down\n";
        std::abort();
    }
}
// Runs five repetitions and reports only their aggregates.
BENCHMARK(keyDownDecision)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
} // namespace fw
