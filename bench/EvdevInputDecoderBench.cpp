#include "platform/linux/evdev/EvdevInputDecoder.h"

#include <benchmark/benchmark.h>

namespace fw {
namespace {

input_event key(std::uint16_t code, int value) {
    input_event made{};
    made.type = EV_KEY;
    made.code = code;
    made.value = value;
    return made;
}

// One key read from a keyboard, down and up with Ctrl held, through a German layout's keymap to the
// program's key code and flags: each iteration decodes and maps one key event. The budget is 1 µs.
void decodeAndMapOneKeyEvent(benchmark::State& state) {
    EvdevInputDecoder decoder(*XkbKeymap::compile({.layout = "de"}), 0.5);
    decoder.decode(key(KEY_LEFTCTRL, 1), 1);
    const input_event events[] = {key(KEY_Y, 1), key(KEY_Y, 0)};
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decoder.decode(events[next], 1));
        next ^= 1;
    }
}
BENCHMARK(decodeAndMapOneKeyEvent);

} // namespace
} // namespace fw
