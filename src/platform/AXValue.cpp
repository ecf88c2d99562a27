/*
 * Turns attribute values into Booleans, and builds point and size values only when every
 * coordinate is finite.
 */
#include "platform/AXValue.h"

#include <cmath>

namespace fw {

std::optional<bool> numberAsBool(const AXValue& value) {
    if (const auto* flag = std::get_if<bool>(&value)) {
        return *flag;
    }
    if (const auto* number = std::get_if<double>(&value)) {
        // Any non-zero number, including negatives and NaN, counts as true; 0.0 and -0.0 count as
        // false.
        return *number != 0;
    }
    return std::nullopt;
}

std::optional<AXValue> makePointValue(Point point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        return std::nullopt;
    }
    return AXValue{point};
}

std::optional<AXValue> makeSizeValue(Size size) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) {
        return std::nullopt;
    }
    return AXValue{size};
}

} // namespace fw
