#include "engine/PalmLimits.h"

#include <limits>

namespace fw {

PalmLimits PalmLimits::from(const PalmSettings& settings) {
    if (!settings.enabled.value_or(true)) {
        return {std::numeric_limits<float>::max(), std::numeric_limits<double>::infinity(), 0, 0};
    }
    const PalmLimits defaults;
    const auto asFloat = [](const std::optional<double>& value, float fallback) {
        return value ? static_cast<float>(*value) : fallback;
    };
    return {asFloat(settings.maxTouchSize, defaults.maxTouchSize),
            settings.lateArrivalMs ? *settings.lateArrivalMs / 1000 : defaults.lateArrival,
            asFloat(settings.maxSpan, defaults.maxSpan),
            asFloat(settings.sizeOutlierRatio, defaults.sizeOutlierRatio)};
}

} // namespace fw
