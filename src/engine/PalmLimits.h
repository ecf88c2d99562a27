#pragma once

#include "profiles/PalmSettings.h"

namespace fw {

// The working limits of palm rejection, made from the stored settings at every wiring. A span or ratio of 0
// or below switches that test off; with rejection off nothing is too large, late or apart.
struct PalmLimits {
    float maxTouchSize = 15.0f; // a contact larger than this is a palm
    double lateArrival = 0.25;  // seconds after the first finger from which a trackpad contact is late
    float maxSpan = 0.75f;      // widest spread of the fingers without an outlier
    float sizeOutlierRatio = 1.8f;
    bool operator==(const PalmLimits&) const = default;

    // Absent members take the defaults above; enabled false turns every test off.
    static PalmLimits from(const PalmSettings& settings);
};

} // namespace fw
