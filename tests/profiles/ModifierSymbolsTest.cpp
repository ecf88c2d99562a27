/*
 * Checks the text forms of modifiers. modifierSymbols sorts them as Ctrl, Alt, Shift, Super, drops
 * repeats and puts a plus after each. modifierNames joins them with pluses but adds none at the
 * end. modifierSymbol and modifierWord give each modifier's display name and short ASCII word.
 */
#include "profiles/ModifierSymbols.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using Mods = std::optional<std::vector<ModifierName>>;

TEST(ModifierSymbolsTest, NamesThemInPcOrderEachOnceAndEndsWithAPlus) {
    using enum ModifierName;
    EXPECT_EQ(modifierSymbols(Mods{{shift, command}}), "Shift+Super+");
    // The output order comes from the fixed ranking, so the same modifiers in any order give the
    // same text.
    EXPECT_EQ(modifierSymbols(Mods{{command, shift}}), "Shift+Super+");
    EXPECT_EQ(modifierSymbols(Mods{{command, shift, option, control}}), "Ctrl+Alt+Shift+Super+");
    // A repeated option appears once.
    EXPECT_EQ(modifierSymbols(Mods{{option, control, option}}), "Ctrl+Alt+");
    EXPECT_EQ(modifierNames(std::vector{command, option}), "Alt+Super");
    EXPECT_EQ(modifierNames({}), "");
}

TEST(ModifierSymbolsTest, AbsentOrEmptyListGivesNothing) {
    // An absent list and an empty list both give the empty string.
    EXPECT_EQ(modifierSymbols(Mods{}), "");
    EXPECT_EQ(modifierSymbols(Mods{std::vector<ModifierName>{}}), "");
}

TEST(ModifierSymbolsTest, EveryModifierHasAPcNameAndAnAsciiWord) {
    struct Case {
        ModifierName name;
        std::string_view symbol;
        std::string_view word;
    };
    const Case cases[] = {
        {ModifierName::command, "Super", "cmd"},
        {ModifierName::shift, "Shift", "shift"},
        {ModifierName::control, "Ctrl", "ctrl"},
        {ModifierName::option, "Alt", "opt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.name));
        EXPECT_EQ(modifierSymbol(c.name), c.symbol);
        EXPECT_EQ(modifierWord(c.name), c.word);
    }
}

} // namespace
} // namespace fw
