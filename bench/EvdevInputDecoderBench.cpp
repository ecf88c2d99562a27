#include "platform/linux/evdev/EvdevInputDecoder.h"
#include "platform/linux/uinput/InputSink.h"

#include <benchmark/benchmark.h>

namespace fw {
namespace {

// One key read from a keyboard, down and up with Ctrl held, through a German layout's keymap to the
// program's key code and flags: each iteration decodes and maps one key event. The budget is 1 µs.
void decodeAndMapOneKeyEvent(benchmark::State& state) {
    EvdevInputDecoder decoder(*XkbKeymap::compile({.layout = "de"}), 0.5);
    decoder.decode(inputEvent(EV_KEY, KEY_LEFTCTRL, 1), 1);
    const input_event events[] = {inputEvent(EV_KEY, KEY_Y, 1), inputEvent(EV_KEY, KEY_Y, 0)};
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decoder.decode(events[next], 1));
        next ^= 1;
    }
}
BENCHMARK(decodeAndMapOneKeyEvent);

} // namespace
} // namespace fw
