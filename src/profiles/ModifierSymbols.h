#pragma once

#include "platform/SwitcherModifier.h"
#include "profiles/ModifierName.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The name a modifier shows as on a PC keyboard and in Linux desktops: "Super", "Shift", "Ctrl" or "Alt".
std::string_view modifierSymbol(ModifierName name);

// The plain word a modifier contributes to file names: "cmd", "shift", "ctrl" or "opt", the words sequence
// files have always been named with.
std::string_view modifierWord(ModifierName name);

// The modifiers as a PC keyboard names a chord, each followed by "+", so a key name can follow directly:
// "Ctrl+Alt+" then "M". Always in the order Ctrl, Alt, Shift, Super whatever the stored list's order, each
// modifier once; nothing for an absent or empty list. Pure; callable from any thread.
std::string modifierSymbols(std::span<const ModifierName> names);
std::string modifierSymbols(const std::optional<std::vector<ModifierName>>& names);

// The modifiers' names joined with "+" in the same order, without a trailing "+": "Ctrl+Alt"; nothing for
// none.
std::string modifierNames(std::span<const ModifierName> names);

// The keys that open the desktop's own application switcher: "Super+Tab" or "Alt+Tab". Command with Tab,
// the way the switcher is asked for, is posted as these.
std::string switcherKeys(SwitcherModifier modifier);

// The modifiers in the order they are shown: Ctrl, Alt, Shift, Super.
std::span<const ModifierName> modifiersInShownOrder();

} // namespace fw
