#include "profiles/ModifierSymbols.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using Mods = std::optional<std::vector<ModifierName>>;

TEST(ModifierSymbolsTest, KeepsListOrderAndEndsWithOneSpace) {
    EXPECT_EQ(modifierSymbols(Mods{{ModifierName::shift, ModifierName::command}}), "⇧⌘ ");
    EXPECT_EQ(modifierSymbols(Mods{{ModifierName::command, ModifierName::shift}}), "⌘⇧ ");
    EXPECT_EQ(modifierSymbols(Mods{{ModifierName::control, ModifierName::option}}), "⌃⌥ ");
}

TEST(ModifierSymbolsTest, AbsentOrEmptyListGivesNothing) {
    EXPECT_EQ(modifierSymbols(Mods{}), "");
    EXPECT_EQ(modifierSymbols(Mods{std::vector<ModifierName>{}}), "");
}

TEST(ModifierSymbolsTest, EveryModifierHasASymbolAndAnAsciiWord) {
    struct Case {
        ModifierName name;
        std::string_view symbol;
        std::string_view word;
    };
    const Case cases[] = {
        {ModifierName::command, "⌘", "cmd"},
        {ModifierName::shift, "⇧", "shift"},
        {ModifierName::control, "⌃", "ctrl"},
        {ModifierName::option, "⌥", "opt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.name));
        EXPECT_EQ(modifierSymbol(c.name), c.symbol);
        EXPECT_EQ(modifierWord(c.name), c.word);
    }
}

} // namespace
} // namespace fw
