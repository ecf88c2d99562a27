#pragma once

#include "platform/linux/keys/KeyboardLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// The keyboard whose layouts XKB's registry describes by those names ("German (no dead keys)", as xkbcommon
// names a compiled keymap's layouts), in order, with `active` the one in use and the rules, model and
// options of `configured`; none where a name is not the registry's. The exotic layouts are the registry's
// too.
std::optional<KeyboardLayout> layoutOfDescriptions(const std::vector<std::string>& names,
                                                   std::uint32_t active, const KeyboardLayout& configured);

} // namespace fw
