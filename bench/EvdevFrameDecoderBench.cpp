/*
 * Benchmarks the evdev multitouch frame decoder on a five-finger pad. The setup feeds a landing
 * report that opens five tracking IDs, so the decoder already holds five contacts when timing
 * starts. It then builds two movement frames ahead of time, and the timed loop alternates between
 * them so that every frame carries values that differ from the one before.
 */
#include "platform/linux/evdev/EvdevFrameDecoder.h"
#include "platform/linux/uinput/InputSink.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace fw {
namespace {

// Five fingers resting on a 100 × 80 mm pad, each frame moving all of them: per finger its slot, both
// coordinates, its size and pressure, then the report. Decoding one such frame into five contact records.
void decodeFiveContactFrame(benchmark::State& state) {
    // With a third value of 10, the 1000 by 800 ranges match the 100 × 80 mm pad named above.
    const TouchSurface surface{.x = {0, 1000, 10},
                               .y = {0, 800, 10},
                               .touchMajor = AxisRange{0, 255, 0},
                               .touchMinor = AxisRange{0, 255, 0},
                               .pressure = AxisRange{0, 255, 0},
                               .slotCount = 5};
    EvdevFrameDecoder decoder(surface);
    std::vector<input_event> landing;
    // Slot s gets tracking ID 100 + s, so the five IDs run from 100 to 104; the whole landing is
    // fed before the loop and is not timed.
    for (int slot = 0; slot < 5; ++slot) {
        landing.push_back(inputEvent(EV_ABS, ABS_MT_SLOT, slot));
        landing.push_back(inputEvent(EV_ABS, ABS_MT_TRACKING_ID, 100 + slot));
    }
    landing.push_back(inputEvent(EV_KEY, BTN_TOOL_QUINTTAP, 1));
    landing.push_back(inputEvent(EV_SYN, SYN_REPORT, 0));
    for (const auto& e : landing) {
        decoder.feed(e);
    }
    std::vector<input_event> frames[2];
    for (int step = 0; step < 2; ++step) {
        for (int slot = 0; slot < 5; ++slot) {
            frames[step].push_back(inputEvent(EV_ABS, ABS_MT_SLOT, slot));
            // Step 1 shifts every finger 3 units right and 3 down in y from step 0, and raises
            // size and pressure by 1. For example, slot 2 sits at x 500 in step 0 and at x 503 in
            // step 1.
            frames[step].push_back(inputEvent(EV_ABS, ABS_MT_POSITION_X, 200 + 150 * slot + step * 3));
            frames[step].push_back(inputEvent(EV_ABS, ABS_MT_POSITION_Y, 400 - step * 3));
            frames[step].push_back(inputEvent(EV_ABS, ABS_MT_TOUCH_MAJOR, 80 + step));
            frames[step].push_back(inputEvent(EV_ABS, ABS_MT_TOUCH_MINOR, 60 + step));
            frames[step].push_back(inputEvent(EV_ABS, ABS_MT_PRESSURE, 30 + step));
        }
        frames[step].push_back(inputEvent(EV_SYN, SYN_REPORT, 0));
    }
    std::size_t step = 0;
    for (auto _ : state) {
        bool complete = false;
        for (const auto& e : frames[step]) {
            // Only the result of the last event, the SYN_REPORT, is kept after the loop.
            complete = decoder.feed(e);
        }
        benchmark::DoNotOptimize(complete);
        benchmark::DoNotOptimize(decoder.frame().data());
        // Toggles between 0 and 1, so the two frames alternate.
        step ^= 1;
    }
}
BENCHMARK(decodeFiveContactFrame);

} // namespace
} // namespace fw
