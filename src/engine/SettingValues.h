#pragma once

#include <algorithm>
#include <limits>
#include <optional>

namespace fw {

// Stored tuning values are optional doubles; the engines work with them in their own units and precision.

// The value as the 32-bit float that touch records compare against, or the fallback when absent.
// A stored value beyond a float's range (a hand-edited 1e300) becomes the largest float rather than an
// undefined conversion.
inline float floatSetting(const std::optional<double>& value, float fallback) {
    if (!value) {
        return fallback;
    }
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(*value, -largest, largest));
}

// A value stored in milliseconds, in seconds, or the fallback (already in seconds) when absent.
inline double secondsSetting(const std::optional<double>& milliseconds, double fallback) {
    return milliseconds ? *milliseconds / 1000 : fallback;
}

} // namespace fw
