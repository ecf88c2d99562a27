#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <string>
#include <string_view>

namespace fw {

// A swipe direction.
enum class Gesture { up, down, left, right };

template <> struct EnumStrings<Gesture> {
    static constexpr std::array<std::string_view, 4> names{"up", "down", "left", "right"};
};

// "swipe UP", "swipe DOWN", "swipe LEFT", "swipe RIGHT".
std::string displayName(Gesture gesture);

} // namespace fw
