/*
 * Looks up each modifier's shown name and file word in a table indexed by the enum value. The
 * table's rows must follow ModifierName's cases. modifierNames walks the fixed shownOrder rather
 * than the given list, so output order never depends on the input. modifierSymbols adds the
 * trailing "+" on top of it.
 */
#include "profiles/ModifierSymbols.h"

#include <algorithm>
#include <array>

namespace fw {

namespace {

struct ModifierLabel {
    std::string_view symbol;
    std::string_view word;
};

// In the order of ModifierName's cases.
constexpr std::array<ModifierLabel, 4> modifierLabels{{
    {"Super", "cmd"},
    {"Shift", "shift"},
    {"Ctrl", "ctrl"},
    {"Alt", "opt"},
}};
// Checks only that the counts agree, not that the rows are in case order.
static_assert(modifierLabels.size() == EnumStrings<ModifierName>::names.size());

constexpr std::array<ModifierName, 4> shownOrder{ModifierName::control, ModifierName::option,
                                                 ModifierName::shift, ModifierName::command};
static_assert(shownOrder.size() == modifierLabels.size());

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

std::string switcherKeys(SwitcherModifier modifier) {
    // Super selects command, shown as "Super+Tab"; every other switcher modifier selects option,
    // giving "Alt+Tab".
    const ModifierName held =
        modifier == SwitcherModifier::super ? ModifierName::command : ModifierName::option;
    return std::string(modifierSymbol(held)) + "+Tab";
}

std::span<const ModifierName> modifiersInShownOrder() {
    return shownOrder;
}

std::string modifierNames(std::span<const ModifierName> names) {
    std::string text;
    // Each shown modifier is tested for presence, so duplicates collapse. {command, control,
    // command} gives "Ctrl+Super".
    for (const auto name : shownOrder) {
        if (std::ranges::find(names, name) != names.end()) {
            text += text.empty() ? "" : "+";
            text += modifierSymbol(name);
        }
    }
    return text;
}

std::string modifierSymbols(std::span<const ModifierName> names) {
    const std::string text = modifierNames(names);
    // An empty list stays empty, so no lone "+" is produced.
    return text.empty() ? text : text + '+';
}

std::string modifierSymbols(const std::optional<std::vector<ModifierName>>& names) {
    // An absent list gives the same empty text as an empty one.
    return names ? modifierSymbols(std::span<const ModifierName>(*names)) : std::string();
}

} // namespace fw
