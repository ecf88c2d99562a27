/*
 * Tracks the pinch or spread baseline frame by frame and reports a crossing of its threshold once
 * per finger count.
 */
#include "engine/SpreadDetector.h"

#include <algorithm>

namespace fw {

bool SpreadDetector::update(std::int64_t count, float spread) {
    // A new count only sets the baseline, so the frame with that change can never fire.
    if (count != trackedCount) {
        trackedCount = count;
        baseline = spread;
        fired = false;
        return false;
    }
    const float base =
        expanding ? std::min(baseline.value_or(spread), spread) : std::max(baseline.value_or(spread), spread);
    baseline = base;
    // Fingers resting on one spot have no spread to compare with.
    if (base <= 0.001f || fired) {
        return false;
    }
    // A pinch with baseline 100 fires at spread 70 (ratio 0.7); a spread with baseline 50 fires at
    // spread 65 (ratio 1.3).
    const float ratio = spread / base;
    fired = expanding ? ratio >= 1.3f : ratio <= 0.7f;
    return fired;
}

void SpreadDetector::reset() {
    trackedCount = -1;
    baseline.reset();
    fired = false;
}

} // namespace fw
