/*
 * Times reading and writing one large profile of 1,000 bindings. The source text is built by
 * string concatenation and decoded once by largeProfile(). The read benchmark then parses the
 * profile's own toText() output, and the write benchmark serialises the decoded profile over and
 * over. Both report bytes processed from the text size.
 */
#include "profiles/Profile.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>
#include <string>

namespace fw {
namespace {

// A profile of 1,000 bindings that cycles through every trigger kind and a handful of actions, with names,
// notes and on-screen messages on some of them, as a large hand-grown profile would have.
std::string largeProfileText() {
    // Eleven trigger texts are cycled by i % 11, so each kind recurs about 90 times across the
    // 1,000 bindings.
    const std::array<const char*, 11> triggers = {
        R"({"type":"gesture","device":"trackpad","fingers":3,"direction":"left","threshold":0.25})",
        R"({"type":"tap","device":"magicMouse","fingers":2,"sourceDevice":{"serial":"C02XK1"}})",
        R"({"type":"click","device":"trackpad","fingers":4,"force":true,"fireMode":"wait"})",
        R"({"type":"tipTap","device":"trackpad","fingers":3,"side":"right","sticky":true})",
        R"({"type":"pinch","device":"trackpad","fingers":4})",
        R"({"type":"pinchOut","device":"trackpad","fingers":5})",
        R"({"type":"longTouch","device":"magicMouse","fingers":2,"holdMs":700})",
        R"({"type":"touchTop","device":"trackpad","fingers":1})",
        R"({"type":"keyPress","keyCode":123,"modifiers":["command","option"],"app":"com.example.editor"})",
        R"({"type":"keySequence","file":"sequences/double-shift.json"})",
        R"({"type":"mouseButton","button":3,"clicks":2,"modifiers":["shift"],
            "sourceDevice":{"vendorID":1133,"productID":49271}})",
    };
    // Four actions cycle by i % 4, which is out of step with the eleven triggers: the same pair
    // comes back only every 44 bindings.
    const std::array<const char*, 4> actions = {
        R"({"type":"missionControl"})",
        R"({"type":"pressKey","keyCode":115,"modifiers":["command"]})",
        R"({"type":"maximize"})",
        R"({"type":"previousApp"})",
    };
    std::string text = R"({"name":"Large","bindings":[)";
    for (int i = 0; i < 1000; ++i) {
        // A comma goes before every binding except the first, so the array stays valid JSON.
        text += i == 0 ? "" : ",";
        text += std::string(R"({"trigger":)") + triggers[i % triggers.size()] + R"(,"action":)" +
                actions[i % actions.size()];
        // Every third binding (i = 0, 3, 6, …) gets a name and notes, and every fifth is disabled
        // and carries a HUD. i = 0 and every multiple of 15 get both.
        if (i % 3 == 0) {
            text += R"(,"name":"Binding )" + std::to_string(i) + R"(","notes":"kept for the benchmark")";
        }
        if (i % 5 == 0) {
            // The {{trigger}} and {{action}} placeholders are plain text here, since this is a raw
            // string and not a format string.
            text += R"(,"enabled":false,"hud":{"title":"{{trigger}}","subtitle":"{{action}}","duration":1.5,
                "background":{"r":0.1,"g":0.1,"b":0.1,"a":0.85},"position":"bottomRight"})";
        }
        text += "}";
    }
    return text + "]}";
}

// Aborts on a decode error, so neither benchmark runs on a partly read profile.
Profile largeProfile() {
    auto profile = Profile::fromText(largeProfileText());
    if (!profile) {
        std::cerr << profile.error().describe() << '\n';
        std::abort();
    }
    return *profile;
}

void readProfile(benchmark::State& state) {
    // Reads the profile's own written form instead of the hand-built text, so read and write work
    // on the same layout.
    const std::string text = largeProfile().toText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Profile::fromText(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(readProfile)->Unit(benchmark::kMillisecond);

void writeProfile(benchmark::State& state) {
    const Profile profile = largeProfile();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string text = profile.toText();
        // The size is kept from the last iteration; every iteration writes the same profile, so it
        // serves for the byte count.
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(writeProfile)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fw
