/*
 * Checks the pure helpers that sit between the editor's widgets and a FieldValues map, with no
 * widget created. They cover locale-aware number parsing and printing, clamping doubles and
 * integers into a field's range, and dropping keys for empty optional values. They also cover
 * modifier lists kept in one fixed order, default labels and placeholders, and the option menu
 * built for enumerations. Most tests run a table of cases through one assertion and check either
 * the returned variant or what ends up stored under the key.
 */
#include "editor/views/FieldConversions.h"

#include "editor/views/EnumMenu.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace fw {
namespace {

using namespace FieldConversions;

// The parse result is a variant of three alternatives: a double, EmptyText for blank or
// whitespace-only input, and NotANumber for the rest. The rest includes text that would parse to
// infinity or NaN, text past the double range ("1e400"), and text with trailing letters ("12abc").
// Surrounding spaces are accepted (" 2.5 "), and the decimal separator follows the locale ("2,5"
// is 2.5 in de_DE).
TEST(FieldConversions, NumberTextParsesInTheLocaleAndRefusesWhatIsNoFiniteNumber) {
    struct Case {
        const char* locale;
        const char* text;
        // The number and the empty flag together pick the expected alternative: a value expects a
        // double, no value with empty true expects EmptyText, and neither expects NotANumber.
        std::optional<double> number; // none with empty false: refused
        bool empty;
    };
    const Case cases[] = {
        {"en_US", "250", 250, false},  {"en_US", " 2.5 ", 2.5, false}, {"de_DE", "2,5", 2.5, false},
        {"en_US", "-3", -3, false},    {"en_US", "1e3", 1000, false},  {"en_US", "", {}, true},
        {"en_US", "   ", {}, true},    {"en_US", "abc", {}, false},    {"en_US", "inf", {}, false},
        {"en_US", "-inf", {}, false},  {"en_US", "nan", {}, false},    {"en_US", "1e400", {}, false},
        {"en_US", "12abc", {}, false},
    };
    for (const Case& c : cases) {
        const NumberText parsed =
            parseNumber(QString::fromUtf8(c.text), QLocale(QString::fromLatin1(c.locale)));
        // Every case shares the same assertions, so the trace names the locale and text of the
        // case that failed.
        SCOPED_TRACE(std::string(c.locale) + " '" + c.text + "'");
        if (c.number) {
            // The assertion ends the test before std::get could throw bad_variant_access on
            // another alternative.
            ASSERT_TRUE(std::holds_alternative<double>(parsed));
            EXPECT_EQ(std::get<double>(parsed), *c.number);
        } else if (c.empty) {
            EXPECT_TRUE(std::holds_alternative<EmptyText>(parsed));
        } else {
            EXPECT_TRUE(std::holds_alternative<NotANumber>(parsed));
        }
    }
    // Printing is the inverse of parsing: the locale's separator, no grouping marks (12345, not
    // 12,345), the short form of 0.1, and an empty QString when there is no number.
    EXPECT_EQ(numberText(2.5, QLocale(QStringLiteral("de_DE"))), QStringLiteral("2,5"));
    EXPECT_EQ(numberText(12345.0, QLocale(QStringLiteral("en_US"))), QStringLiteral("12345"));
    EXPECT_EQ(numberText(0.1, QLocale(QStringLiteral("en_US"))), QStringLiteral("0.1"));
    EXPECT_EQ(numberText(std::nullopt, QLocale(QStringLiteral("en_US"))), QString());
}

// setClampedDouble keeps values inside [100, 5000] with their fractions (100.5, 4999.5) and moves
// values outside to the nearest bound, infinities included.
TEST(FieldConversions, NumbersAreClampedIntoTheRangeAndNoneRemovesTheKey) {
    struct Case {
        double typed;
        double stored;
    };
    const Case cases[] = {{20, 100},
                          {100, 100},
                          {100.5, 100.5},
                          {4999.5, 4999.5},
                          {5000, 5000},
                          {5000.5, 5000},
                          {99999, 5000},
                          {-std::numeric_limits<double>::infinity(), 100},
                          {std::numeric_limits<double>::infinity(), 5000}};
    for (const Case& c : cases) {
        FieldValues values;
        setClampedDouble(values, "n", c.typed, 100, 5000);
        EXPECT_EQ(doubleValue(values, "n"), c.stored) << c.typed;
    }
    // The stored 7.0 is already below the minimum, so if NaN were clamped the key would read 100;
    // it staying 7.0 shows NaN is ignored outright.
    FieldValues values{{"n", 7.0}};
    setClampedDouble(values, "n", std::numeric_limits<double>::quiet_NaN(), 100, 5000);
    EXPECT_EQ(doubleValue(values, "n"), 7.0) << "NaN changes nothing";
    // Passing no number erases the key instead of storing a bound.
    setClampedDouble(values, "n", std::nullopt, 100, 5000);
    EXPECT_FALSE(values.contains("n"));
}

// shownInt maps any stored value into Int{1, 10}. An absent value or another type (the string "5")
// shows the minimum 1, and integers clamp (40 shows 10, -4 shows 1). Doubles are cut to a whole
// number first (3.7 shows 3), NaN shows the minimum, and ±1e300 land on the bounds instead of
// overflowing the int64 conversion.
TEST(FieldConversions, IntegerRowsShowStoredWholeNumbersAndCutHandEditedDoublesBeforeConverting) {
    const FieldKinds::Int range{1, 10};
    struct Case {
        std::optional<FieldValue> stored;
        std::int64_t shown;
    };
    const Case cases[] = {
        {std::nullopt, 1},
        {FieldValue(std::int64_t{4}), 4},
        {FieldValue(std::int64_t{40}), 10},
        {FieldValue(std::int64_t{-4}), 1},
        {FieldValue(3.7), 3},
        {FieldValue(std::numeric_limits<double>::quiet_NaN()), 1},
        {FieldValue(1e300), 10},
        {FieldValue(-1e300), 1},
        {FieldValue(std::string("5")), 1},
    };
    for (const Case& c : cases) {
        FieldValues values;
        if (c.stored) {
            values.emplace("k", *c.stored);
        }
        EXPECT_EQ(shownInt(values, "k", range), c.shown);
    }

    // step starts an absent value at min, so one step up from nothing stores 1 + 1 = 2; steps past
    // either bound stay on it.
    FieldValues values;
    step(values, "k", range, 1);
    EXPECT_EQ(intValue(values, "k"), 2) << "an absent value steps from min";
    values["k"] = std::int64_t{10};
    step(values, "k", range, 1);
    EXPECT_EQ(intValue(values, "k"), 10);
    values["k"] = std::int64_t{1};
    step(values, "k", range, -1);
    EXPECT_EQ(intValue(values, "k"), 1);
    // With the range spanning all of int64, stepping up from the maximum stays at the maximum
    // instead of wrapping to the minimum.
    const FieldKinds::Int whole{std::numeric_limits<std::int64_t>::min(),
                                std::numeric_limits<std::int64_t>::max()};
    values["k"] = std::numeric_limits<std::int64_t>::max();
    step(values, "k", whole, 1);
    EXPECT_EQ(intValue(values, "k"), std::numeric_limits<std::int64_t>::max());
}

// setText erases the key when an optional field is emptied but stores "" for a mandatory one.
// shownBool falls back to its default for an absent key or a value of another type.
TEST(FieldConversions, TextsSwitchesAndModifierLists) {
    FieldSpec optionalField = fieldSpec("t", "T", "", FieldKinds::String{}, true);
    FieldSpec mandatory = fieldSpec("t", "T", "", FieldKinds::String{}, false);
    FieldValues values{{"t", std::string("x")}};
    setText(values, optionalField, "");
    EXPECT_FALSE(values.contains("t"));
    setText(values, mandatory, "");
    EXPECT_EQ(stringValue(values, "t"), "");

    EXPECT_TRUE(shownBool({}, "b", true));
    EXPECT_FALSE(shownBool({{"b", false}}, "b", true));
    EXPECT_TRUE(shownBool({{"b", std::string("no")}}, "b", true)) << "another type counts as absent";

    using M = ModifierName;
    // The starting list is out of order and repeats option. After switching command on, the whole
    // list is rewritten in the fixed order command, shift, option, with the repeat gone.
    FieldValues mods{{"m", std::vector<M>{M::option, M::shift, M::option}}};
    toggleModifier(mods, "m", M::command, true);
    EXPECT_EQ(modsValue(mods, "m"), (std::vector<M>{M::command, M::shift, M::option}));
    toggleModifier(mods, "m", M::shift, false);
    toggleModifier(mods, "m", M::option, false);
    // Switching off the last modifier erases the key instead of leaving an empty list.
    toggleModifier(mods, "m", M::command, false);
    EXPECT_FALSE(mods.contains("m"));

    // The label adds the default text after a dash only when the field has one. The number
    // placeholder uses that text, falls back to "default" for an optional field, and is empty for
    // a mandatory field.
    EXPECT_EQ(defaultLabel(optionalField, {}), "(default)");
    optionalField.defaultText = fixedDefault("global 500 ms");
    EXPECT_EQ(defaultLabel(optionalField, {}), "(default — global 500 ms)");
    EXPECT_EQ(numberPlaceholder(optionalField, {}), QStringLiteral("global 500 ms"));
    optionalField.defaultText = nullptr;
    EXPECT_EQ(numberPlaceholder(optionalField, {}), QStringLiteral("default"));
    EXPECT_EQ(numberPlaceholder(mandatory, {}), QString());
}

// Optional fields get the default sentinel as the first entry. Options that enabledWhen rules out
// get a suffix, either their disabledReason or "unavailable", and are disabled. So are options the
// conflict callback names an owner for, with "in use by" plus that owner. "down" is both ruled out
// and claimed, and shows the claim.
TEST(EnumMenu, MarksOptionsInUseOrRuledOutAndKeepsTheCurrentOneChoosable) {
    FieldSpec field = fieldSpec("dir", "Direction", "", FieldKinds::Enumeration{}, true);
    std::vector<EnumOption> options{enumOption("left", "Left"), enumOption("right", "Right"),
                                    enumOption("up", "Up"), enumOption("down", "Down")};
    options[2].enabledWhen = [](const FieldValues&) { return false; };
    options[3].enabledWhen = [](const FieldValues&) { return false; };
    options[3].disabledReason = "needs three fingers";
    // The callback gets the field key and the option and answers with the name of whatever already
    // uses that option, or nothing.
    const OptionConflict conflict = [](const std::string&,
                                       const std::string& option) -> std::optional<std::string> {
        if (option == "right" || option == "down") {
            return "Mail";
        }
        return std::nullopt;
    };

    const EnumMenu fresh = EnumMenu::make(field, options, {}, conflict);
    EXPECT_EQ(fresh.title, "(default)");
    EXPECT_EQ(fresh.selected, defaultSentinel);
    const std::vector<PopupOption> expected{{defaultSentinel, "(default)", false},
                                            {"left", "Left", false},
                                            {"right", "Right  — in use by Mail", true},
                                            {"up", "Up  — unavailable", true},
                                            {"down", "Down  — in use by Mail", true}};
    EXPECT_EQ(fresh.entries, expected);

    // When the stored option is a claimed one, its entry keeps the "in use" suffix but stays
    // enabled, so the current choice can still be picked.
    const EnumMenu current = EnumMenu::make(field, options, {{"dir", std::string("right")}}, conflict);
    EXPECT_EQ(current.title, "Right");
    EXPECT_EQ(current.selected, "right");
    EXPECT_EQ(current.entries[2], (PopupOption{"right", "Right  — in use by Mail", false}));

    // A stored value that matches no option still becomes selected, but the title falls back to
    // the default label. With no conflict callback, "down" shows its own disabledReason.
    const EnumMenu unknown = EnumMenu::make(field, options, {{"dir", std::string("sideways")}}, nullptr);
    EXPECT_EQ(unknown.title, "(default)");
    EXPECT_EQ(unknown.selected, "sideways") << "checks no entry";
    EXPECT_EQ(unknown.entries[4], (PopupOption{"down", "Down  — needs three fingers", true}));

    // A mandatory field gets no sentinel entry, so with no options the list is empty and nothing
    // is selected, though the title still reads "(default)".
    field.optional = false;
    const EnumMenu mandatory = EnumMenu::make(field, {}, {}, nullptr);
    EXPECT_TRUE(mandatory.entries.empty());
    EXPECT_EQ(mandatory.selected, std::nullopt);
    EXPECT_EQ(mandatory.title, "(default)");

    // pick stores the chosen option, and picking the sentinel erases the key.
    FieldValues values;
    EnumMenu::pick(values, field, "up");
    EXPECT_EQ(stringValue(values, "dir"), "up");
    EnumMenu::pick(values, field, defaultSentinel);
    EXPECT_FALSE(values.contains("dir"));
}

} // namespace
} // namespace fw
