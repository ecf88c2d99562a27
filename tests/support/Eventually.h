#pragma once

#include <chrono>
#include <thread>

namespace fw {

// Asks again and again, a few milliseconds apart, until condition holds or the time is up; whether it held.
// For what another process or a server makes true: a test waits for the fact, never for a fixed time.
// What a process just started (a window, a compositor) does first may take this long on a loaded machine.
inline constexpr std::chrono::seconds startupPatience{60};

template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds within = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace fw
