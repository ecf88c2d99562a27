/*
 * Turns the stored palm settings into working limits, with absent members taking their defaults.
 */
#include "engine/PalmLimits.h"

#include "engine/SettingValues.h"

#include <limits>

namespace fw {

PalmLimits PalmLimits::from(const PalmSettings& settings) {
    if (!settings.enabled.value_or(true)) {
        // When rejection is off, no size exceeds the float maximum, no delay reaches infinity, and
        // 0 disables the span and ratio tests.
        return {std::numeric_limits<float>::max(), std::numeric_limits<double>::infinity(), 0, 0};
    }
    const PalmLimits defaults;
    return {floatSetting(settings.maxTouchSize, defaults.maxTouchSize),
            secondsSetting(settings.lateArrivalMs, defaults.lateArrival),
            floatSetting(settings.maxSpan, defaults.maxSpan),
            floatSetting(settings.sizeOutlierRatio, defaults.sizeOutlierRatio)};
}

} // namespace fw
