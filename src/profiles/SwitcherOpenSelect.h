#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <string_view>

namespace fw {

// Which application is selected when the app switcher opens.
enum class SwitcherOpenSelect { previous, current };

template <> struct EnumStrings<SwitcherOpenSelect> {
    static constexpr std::array<std::string_view, 2> names{"previous", "current"};
};

} // namespace fw
