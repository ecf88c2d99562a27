/*
 * Checks FieldValue equality across its cases, the typed readers that take one case out of a
 * FieldValues map, setOrRemove, enumOptions and fixedDefault. Each test builds its values inline
 * and compares what the helpers return.
 */
#include "editor/model/FieldValue.h"

#include "editor/model/FieldKind.h"
#include "editor/model/FieldSpec.h"
#include "editor/model/ValueMaking.h"

#include <gtest/gtest.h>
#include <limits>

namespace fw {
namespace {

TEST(FieldValueTest, ValuesOfDifferentCasesNeverCompareEqual) {
    // Equality compares the held case before the contents, so 0 and false, or 3 and 3.0, are never
    // equal.
    EXPECT_NE(FieldValue(std::int64_t{0}), FieldValue(false));
    EXPECT_NE(FieldValue(std::int64_t{3}), FieldValue(3.0));
    EXPECT_NE(FieldValue(std::string("1")), FieldValue(std::int64_t{1}));
    EXPECT_EQ(FieldValue(3.0), FieldValue(3.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN follows double comparison, so it is unequal even to itself.
    EXPECT_NE(FieldValue(nan), FieldValue(nan));
    EXPECT_EQ(FieldValue(Mods{ModifierName::command, ModifierName::shift}),
              FieldValue(Mods{ModifierName::command, ModifierName::shift}));
    // Mods compare as ordered lists, so the same two modifiers in the other order make a different
    // value.
    EXPECT_NE(FieldValue(Mods{ModifierName::command, ModifierName::shift}),
              FieldValue(Mods{ModifierName::shift, ModifierName::command}));
}

TEST(FieldValueTest, AKeyHoldingAnotherCaseReadsAsAbsent) {
    const FieldValues values{{"n", std::int64_t{0}}, {"flag", false}, {"text", std::string("x")}, {"d", 2.5}};
    // Each reader returns nothing unless the key holds exactly its own case: "n" holds an integer,
    // so boolValue finds nothing there.
    EXPECT_EQ(boolValue(values, "n"), std::nullopt);
    EXPECT_EQ(intValue(values, "n"), 0);
    EXPECT_EQ(boolValue(values, "flag"), false);
    EXPECT_EQ(intValue(values, "flag"), std::nullopt);
    EXPECT_EQ(intValue(values, "text"), std::nullopt);
    EXPECT_EQ(stringValue(values, "missing"), std::nullopt);
    EXPECT_EQ(modsValue(values, "text"), std::nullopt);
    // Only the fields that say so take an integer for a double.
    EXPECT_EQ(doubleValue(values, "n"), std::nullopt);
    // numberValue widens an integer to a double, which doubleValue does not; a string still gives
    // nothing.
    EXPECT_EQ(numberValue(values, "n"), 0.0);
    EXPECT_EQ(numberValue(values, "d"), 2.5);
    EXPECT_EQ(numberValue(values, "text"), std::nullopt);
}

TEST(FieldValueTest, SetOrRemoveWritesPresentValuesAndDropsAbsentOnes) {
    FieldValues values{{"a", std::int64_t{1}}};
    // An empty optional erases "a", and a present one inserts "b", so only "b" remains.
    setOrRemove(values, "a", std::optional<std::int64_t>());
    setOrRemove(values, "b", std::optional<std::string>("x"));
    EXPECT_EQ(values, (FieldValues{{"b", std::string("x")}}));
}

TEST(FieldValueTest, EnumOptionsKeepOrderAndDuplicatesAndAreAlwaysSelectable) {
    // Repeated entries are kept as separate options, in the order given, and each label matches
    // its value.
    const auto options = enumOptions({"up", "up", "left"});
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].value, "up");
    EXPECT_EQ(options[1].label, "up");
    EXPECT_EQ(options[2].value, "left");
    // The option is enabled even with no field values at all, and it has no disabled reason.
    EXPECT_TRUE(options[2].isEnabled({}));
    EXPECT_FALSE(options[2].disabledReason);
    EXPECT_TRUE(enumOptions({}).empty());
}

TEST(FieldValueTest, FixedDefaultIgnoresTheValues) {
    // The default made here returns its text whatever values it is handed.
    const auto text = fixedDefault("wait");
    EXPECT_EQ(text({}), "wait");
    EXPECT_EQ(text({{"fireMode", std::string("immediate")}}), "wait");
}

} // namespace
} // namespace fw
