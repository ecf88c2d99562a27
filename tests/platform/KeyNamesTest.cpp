#include "platform/KeyNames.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(KeyNamesTest, NamesLettersSymbolsAndPadKeys) {
    struct Case {
        std::int64_t code;
        std::string_view name;
    };
    const Case cases[] = {
        {0, "A"},
        {42, "\\"},
        {50, "`"},
        {53, "⎋ Escape"},
        {81, "= (pad)"},
        {116, "⇞ Page Up"},
        {122, "F1"},
        {126, "↑"},
        // The keys a Mac keyboard names differently carry the PC keyboard's label.
        {36, "Enter"},
        {51, "Backspace"},
        {54, "Super (right)"},
        {55, "Super"},
        {56, "Shift"},
        {58, "Alt"},
        {59, "Ctrl"},
        {60, "Shift (right)"},
        {61, "Alt (right)"},
        {62, "Ctrl (right)"},
        {63, "Fn"},
        {76, "Enter (pad)"},
        {117, "Delete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto found = KeyNames::names().find(c.code);
        ASSERT_NE(found, KeyNames::names().end());
        EXPECT_EQ(found->second, c.name);
    }
}

TEST(KeyNamesTest, HasExactlyTheKeyboardCodesWithNames) {
    EXPECT_EQ(KeyNames::names().size(), 109u);
    for (const std::int64_t unnamed :
         {10, 52, 66, 68, 70, 72, 73, 74, 77, 90, 93, 94, 95, 102, 104, 108, 110, 112}) {
        EXPECT_FALSE(KeyNames::names().contains(unnamed)) << unnamed;
    }
    // Every other code from 0 to 126 has a name, and nothing lies outside that range.
    EXPECT_EQ(KeyNames::names().begin()->first, 0);
    EXPECT_EQ(KeyNames::names().rbegin()->first, 126);
}

} // namespace
} // namespace fw
