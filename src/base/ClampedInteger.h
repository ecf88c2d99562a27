#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace fw {

// A double as a whole number, cut toward zero. Doubles from hand-edited files may be NaN, infinite or far
// beyond any integer, and converting those directly is undefined: NaN gives 0, and anything outside the
// integer's range gives the nearest end of it.
template <std::integral T> T clampedInteger(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // Both ends are powers of two (or one below), so the comparisons against them are exact.
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double beyondHighest = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    if (value <= lowest) {
        return std::numeric_limits<T>::min();
    }
    if (value >= beyondHighest) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(value);
}

} // namespace fw
