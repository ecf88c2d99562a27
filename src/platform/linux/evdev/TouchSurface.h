#pragma once

#include <optional>

namespace fw {

// One absolute axis of an evdev device: its range and its resolution in units per millimetre (0: unknown).
struct AxisRange {
    int minimum = 0;
    int maximum = 0;
    int resolution = 0;
    bool operator==(const AxisRange&) const = default;
};

// What a multitouch device reports about its surface, read once when its node is opened.
struct TouchSurface {
    AxisRange x;
    AxisRange y;
    std::optional<AxisRange> touchMajor{};
    std::optional<AxisRange> touchMinor{};
    std::optional<AxisRange> pressure{};
    int slotCount = 1;
    // The device reports the corners of the fingers' bounding box, not each finger.
    bool semiMultitouch = false;
    bool operator==(const TouchSurface&) const = default;
};

} // namespace fw
