#pragma once

#include <cstdint>
#include <optional>

namespace fw {

// The program's mouse buttons (0 left, 1 right, 2 middle, 3 and up the side buttons) as X numbers them: the
// middle button is 2 and the right one 3, and the wheel takes 4 to 7.
constexpr std::uint32_t xButton(std::int64_t button) {
    return button == 0 ? 1 : button == 1 ? 3 : button == 2 ? 2 : static_cast<std::uint32_t>(button + 5);
}

// The way back; none for the wheel.
constexpr std::optional<std::int64_t> programButton(std::uint32_t button) {
    constexpr std::uint32_t firstSideButton = 8;
    switch (button) {
    case 1:
        return 0;
    case 2:
        return 2;
    case 3:
        return 1;
    default:
        return button >= firstSideButton ? std::optional<std::int64_t>(button - 5) : std::nullopt;
    }
}

} // namespace fw
