#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <string_view>

namespace fw {

// Whether a key-press trigger fires when its key goes down or when it is released.
enum class KeyPhase { down, up };

template <> struct EnumStrings<KeyPhase> {
    static constexpr std::array<std::string_view, 2> names{"down", "up"};
};

} // namespace fw
