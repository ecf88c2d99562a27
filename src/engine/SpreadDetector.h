#pragma once

#include <cstdint>
#include <optional>

namespace fw {

// Follows how far apart the fingers of one finger count are, and fires once when they have closed to 70 %
// of the widest spread seen (a pinch) or opened to 130 % of the narrowest (a spread). Only a change of the
// count, or a reset, arms it again.
struct SpreadDetector {
    explicit SpreadDetector(bool expanding)
        : expanding(expanding) {}

    bool expanding;                 // a spread; otherwise a pinch
    std::int64_t trackedCount = -1; // -1: none
    std::optional<float> baseline;
    bool fired = false;

    // True exactly when the gesture fires with this frame's count and spread.
    bool update(std::int64_t count, float spread);
    void reset();
};

} // namespace fw
