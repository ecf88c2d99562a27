#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <string_view>

namespace fw {

// What a repeated appSwitcher action does while the switcher is already open.
enum class SwitcherReentry { next, prev, ignore, restart };

template <> struct EnumStrings<SwitcherReentry> {
    static constexpr std::array<std::string_view, 4> names{"next", "prev", "ignore", "restart"};
};

} // namespace fw
