#pragma once

#include <optional>

namespace fw {

// Stored tuning values are optional doubles; the engines work with them in their own units and precision.

// The value as the 32-bit float that touch records compare against, or the fallback when absent.
inline float floatSetting(const std::optional<double>& value, float fallback) {
    return value ? static_cast<float>(*value) : fallback;
}

// A value stored in milliseconds, in seconds, or the fallback (already in seconds) when absent.
inline double secondsSetting(const std::optional<double>& milliseconds, double fallback) {
    return milliseconds ? *milliseconds / 1000 : fallback;
}

} // namespace fw
