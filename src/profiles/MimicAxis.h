#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <string_view>

namespace fw {

// The axis along which a mimicSwipe action reproduces a system swipe.
enum class MimicAxis { horizontal, vertical };

template <> struct EnumStrings<MimicAxis> {
    static constexpr std::array<std::string_view, 2> names{"horizontal", "vertical"};
};

} // namespace fw
