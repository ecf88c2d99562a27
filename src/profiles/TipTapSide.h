#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <string_view>

namespace fw {

// Where the tapping finger of a tip-tap lands relative to the resting fingers.
enum class TipTapSide { left, right, middle };

template <> struct EnumStrings<TipTapSide> {
    static constexpr std::array<std::string_view, 3> names{"left", "right", "middle"};
};

} // namespace fw
