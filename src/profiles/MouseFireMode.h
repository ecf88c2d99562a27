#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <string_view>

namespace fw {

// When a click or mouse-button trigger fires while a competing binding exists (a force click on the same
// finger count, a multi-click on the same button): wait until the competitor is ruled out, or fire at once.
enum class MouseFireMode { wait, immediate };

template <> struct EnumStrings<MouseFireMode> {
    static constexpr std::array<std::string_view, 2> names{"wait", "immediate"};
};

} // namespace fw
