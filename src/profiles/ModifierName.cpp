/*
 * Turns modifier names into event flag bits, and into one text that ignores the order they were
 * written in.
 */
#include "profiles/ModifierName.h"

#include <algorithm>
#include <string_view>

namespace fw {

std::uint64_t modifierFlag(ModifierName name) {
    switch (name) {
    case ModifierName::command:
        return ModifierFlags::command;
    case ModifierName::shift:
        return ModifierFlags::shift;
    case ModifierName::control:
        return ModifierFlags::control;
    case ModifierName::option:
        return ModifierFlags::option;
    }
    // Reached only by a value outside the four cases; such a value adds no bit.
    return 0;
}

std::uint64_t modifierFlags(const std::vector<ModifierName>& names) {
    std::uint64_t flags = 0;
    for (const auto name : names) {
        flags |= modifierFlag(name);
    }
    return flags;
}

std::string modifierIdentityText(const std::vector<ModifierName>& names) {
    std::vector<std::string_view> texts;
    for (const auto name : names) {
        texts.push_back(toString(name));
    }
    // The names sort as text, not in enum order. {shift, command} gives "command+shift"; {shift,
    // shift} gives "shift+shift".
    std::sort(texts.begin(), texts.end());
    std::string joined;
    for (const auto text : texts) {
        joined += (joined.empty() ? "" : "+") + std::string(text);
    }
    return joined;
}

} // namespace fw
