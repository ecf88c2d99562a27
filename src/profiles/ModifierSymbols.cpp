#include "profiles/ModifierSymbols.h"

#include <array>

namespace fw {

namespace {

struct ModifierLabel {
    std::string_view symbol;
    std::string_view word;
};

// In the order of ModifierName's cases.
constexpr std::array<ModifierLabel, 4> modifierLabels{{
    {"⌘", "cmd"},
    {"⇧", "shift"},
    {"⌃", "ctrl"},
    {"⌥", "opt"},
}};
static_assert(modifierLabels.size() == EnumStrings<ModifierName>::names.size());

const ModifierLabel& labelOf(ModifierName name) {
    return modifierLabels[static_cast<std::size_t>(name)];
}

} // namespace

std::string_view modifierSymbol(ModifierName name) {
    return labelOf(name).symbol;
}

std::string_view modifierWord(ModifierName name) {
    return labelOf(name).word;
}

std::string modifierSymbols(std::span<const ModifierName> names) {
    if (names.empty()) {
        return {};
    }
    std::string text;
    for (const auto name : names) {
        text += modifierSymbol(name);
    }
    text += ' ';
    return text;
}

std::string modifierSymbols(const std::optional<std::vector<ModifierName>>& names) {
    return names ? modifierSymbols(std::span<const ModifierName>(*names)) : std::string();
}

} // namespace fw
