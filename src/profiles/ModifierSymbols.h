#pragma once

#include "profiles/ModifierName.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The symbol a modifier shows in key labels: "⌘", "⇧", "⌃" or "⌥".
std::string_view modifierSymbol(ModifierName name);

// The plain word a modifier contributes to file names: "cmd", "shift", "ctrl" or "opt".
std::string_view modifierWord(ModifierName name);

// The symbols of the modifiers in list order (not sorted), then one space, so a key name can follow directly;
// nothing for an absent or empty list. Pure; callable from any thread.
std::string modifierSymbols(std::span<const ModifierName> names);
std::string modifierSymbols(const std::optional<std::vector<ModifierName>>& names);

} // namespace fw
