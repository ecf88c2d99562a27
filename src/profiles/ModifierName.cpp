#include "profiles/ModifierName.h"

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
    return 0;
}

std::uint64_t modifierFlags(const std::vector<ModifierName>& names) {
    std::uint64_t flags = 0;
    for (const auto name : names) {
        flags |= modifierFlag(name);
    }
    return flags;
}

} // namespace fw
