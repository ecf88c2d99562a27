#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// A modifier key in key-press, mouse-button and posted-key lists.
enum class ModifierName { command, shift, control, option };

template <> struct EnumStrings<ModifierName> {
    static constexpr std::array<std::string_view, 4> names{"command", "shift", "control", "option"};
};

// The event flag bits the modifiers stand for. Caps lock, the function key and the numeric pad never take
// part.
namespace ModifierFlags {
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
inline constexpr std::uint64_t primaryMask = 0x1e0000;
} // namespace ModifierFlags

std::uint64_t modifierFlag(ModifierName name);

// A list of modifiers stands for the union of their flags.
std::uint64_t modifierFlags(const std::vector<ModifierName>& names);

// The names sorted and joined with "+", as trigger identities spell a modifier set: the order in which the
// modifiers were written does not matter; duplicates stay.
std::string modifierIdentityText(const std::vector<ModifierName>& names);

} // namespace fw
