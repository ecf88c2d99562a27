/*
 * Times Recognizer::handleFrame for a five-finger trackpad against 200 touch bindings. A manual
 * clock moves 8 ms per iteration, and frames cycle through a 41-frame touch: 40 frames with
 * fingers down, then one empty frame for the lift. IdleTouchActions discards every action. After
 * the run, any event log entry causes the result to be skipped with an error, so a reported time
 * covers only frames that fired nothing.
 */
#include "base/ManualClock.h"
#include "base/ManualExecutor.h"
#include "engine/Recognizer.h"
#include "platform/fake/FakeDeviceRegistry.h"
#include "platform/fake/FakeJournal.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace fw {
namespace {

// The actions side does nothing: the benchmark times recognition alone.
class IdleTouchActions : public TouchActions {
public:
    void run(const ActionSpec&, DeviceKind, const std::optional<HUDConfig>&, const std::string&) override {}
    void allFingersLifted(DeviceKind) override {}
    void showMessage(const std::optional<HUDConfig>&, const std::string&, const std::string&) override {}
    // Aborts, because the touch cycle is built never to start a live swipe; reaching this would
    // mean the benchmark no longer times recognition alone.
    std::unique_ptr<LiveSwipe> startLiveSwipe(const LiveSwipeStart&) override { std::abort(); }
};

// Decodes any spec type through its fromJson, and aborts on the first error.
template <class T> T parsed(const std::string& text) {
    auto value = T::fromJson(Json::parse(text), JsonPath());
    if (!value) {
        std::cerr << value.error().describe() << '\n';
        std::abort();
    }
    return *value;
}

// 200 touch bindings over every touch kind, one to five fingers, both device kinds, a third of them limited
// to one device, the trackpad being benchmarked among them: every stage of a five-finger frame has tables
// to look in.
std::vector<ProfileBinding> touchBindings() {
    const std::array<const char*, 4> sources = {"", R"(,"sourceDevice":{"serial":"PAD1"})",
                                                R"(,"sourceDevice":{"serial":"OTHER"})",
                                                R"(,"sourceDevice":{"vendorID":1452,"productID":613})"};
    const std::array<const char*, 4> directions = {"up", "down", "left", "right"};
    const std::array<const char*, 3> sides = {"left", "right", "middle"};
    std::vector<ProfileBinding> bindings;
    // One binding is added per i, so i runs from 0 to 199. Source bands of 40 follow i / 40 % 4: i
    // 0–39 have no source, 40–79 use PAD1, 80–119 use OTHER, 120–159 use vendor and product, and
    // 160–199 again have none. Each i with i % 7 == 6 is a magic mouse binding.
    for (int i = 0; bindings.size() < 200; ++i) {
        const std::string device = i % 7 == 6 ? "magicMouse" : "trackpad";
        const std::string common =
            R"("device":")" + device + R"(","fingers":)" + std::to_string(i % 5 + 1) + sources[i / 40 % 4];
        const std::array<std::string, 8> triggers = {
            R"({"type":"gesture",)" + common + R"(,"direction":")" + directions[i / 3 % 4] +
                R"(","threshold":0.2})",
            R"({"type":"tap",)" + common + "}",
            R"({"type":"click",)" + common + (i % 2 ? R"(,"force":true})" : "}"),
            R"({"type":"tipTap",)" + common + R"(,"side":")" + sides[i % 3] + R"(","sticky":true})",
            R"({"type":"pinch",)" + common + "}",
            R"({"type":"pinchOut",)" + common + "}",
            R"({"type":"longTouch",)" + common + R"(,"holdMs":5000})",
            R"({"type":"touchTop",)" + common + "}",
        };
        ProfileBinding binding;
        // Kind is i % 8. For example, i = 45 gives pinchOut (45 % 8 = 5) with 1 finger (45 % 5 +
        // 1), on a trackpad (45 % 7 = 3), limited to PAD1 (45 / 40 = 1).
        binding.trigger = parsed<TriggerSpec>(triggers[i % triggers.size()]);
        binding.action = parsed<ActionSpec>(R"({"type":"maximize"})");
        bindings.push_back(std::move(binding));
    }
    return bindings;
}

// One touch of five fingers as a trackpad reports it every 8 ms: they land together, drift slowly without
// reaching any gesture's threshold, and lift after 40 frames.
std::vector<std::vector<MTTouch>> touchCycle() {
    std::vector<std::vector<MTTouch>> frames;
    for (int f = 0; f < 40; ++f) {
        std::vector<MTTouch> touches;
        for (int finger = 0; finger < 5; ++finger) {
            MTTouch touch;
            touch.pathIndex = finger + 1;
            touch.state = 4;
            // Fingers sit 0.1 apart from x = 0.3 to 0.7 and drift 0.001 per frame, only 0.039 over
            // the whole touch. y alternates between 0.4 and 0.42.
            touch.normalized.position = {0.3f + 0.1f * static_cast<float>(finger) +
                                             0.001f * static_cast<float>(f),
                                         0.4f + 0.02f * static_cast<float>(finger % 2)};
            touch.majorAxis = 6;
            touch.pressure = 40;
            touches.push_back(touch);
        }
        frames.push_back(std::move(touches));
    }
    // The empty frame lifts every finger, so the next cycle lands afresh.
    frames.emplace_back(); // every finger lifts
    return frames;
}

void handleFrameFiveContacts(benchmark::State& state) {
    ManualClock clock;
    ManualExecutor mainQueue;
    EventLog log(std::nullopt, [] { return std::chrono::system_clock::time_point(); });
    IdleTouchActions actions;
    FakeJournal journal;
    FakeDeviceRegistry registry(journal);
    Recognizer recognizer(clock, mainQueue, log, actions, registry);
    constexpr MultitouchDevice pad = 1;
    // The serial PAD1 matches the bindings limited to PAD1, so those tables are searched too.
    recognizer.registerDevice(pad, DeviceKind::trackpad,
                              InputDeviceRef{std::nullopt, std::nullopt, "PAD1", std::nullopt});
    recognizer.install(TouchBindings::build(std::make_shared<const MergedBindings>(touchBindings()), {}),
                       PalmLimits{});
    const auto frames = touchCycle();
    std::size_t next = 0;
    double now = 0;
    for (auto _ : state) {
        // The clock keeps rising across cycles, one 0.008 step per frame, matching the 8 ms report
        // interval.
        clock.set(now);
        recognizer.handleFrame(pad, frames[next]);
        next = (next + 1) % frames.size();
        now += 0.008;
    }
    // Any log entry here means a binding fired during the run.
    if (!log.snapshot().empty()) {
        state.SkipWithError("a gesture fired; the benchmark must time recognition without firing");
    }
}
BENCHMARK(handleFrameFiveContacts)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
} // namespace fw
