#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fw {

// One user-interface element (application, window, menu, menu item). Elements are compared by identity:
// two handles to the same window are equal.
struct AXElement {
    std::uint64_t id = 0;
    bool operator==(const AXElement&) const = default;
    auto operator<=>(const AXElement&) const = default;
};

// The value of an attribute: a Boolean, a number, a point, a size, a text, an element or a list of elements.
using AXValue = std::variant<bool, double, Point, Size, std::string, AXElement, std::vector<AXElement>>;

// The Boolean value of a number (a Boolean counts as a number): nothing for any other kind of value.
std::optional<bool> numberAsBool(const AXValue& value);

// A point or size with non-finite members cannot be handed to the system; such a value is not made.
std::optional<AXValue> makePointValue(Point point);
std::optional<AXValue> makeSizeValue(Size size);

} // namespace fw
