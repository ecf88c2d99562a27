/*
 * Tests Json5Reader::read, which turns JSON5 text into a Json value or into an error whose
 * describe() begins with a line and column. The cases cover the whole grammar, compared against
 * strict JSON through dump(), and the exact failure messages. They also cover how integers map to
 * signed, unsigned or double by range, the Infinity and NaN literals, the maxDepth nesting limit,
 * and the parseJson5 entry point. readOrFail turns a failed read into a test failure that carries
 * the error text.
 */
#include "base/json5/Json5Reader.h"

#include "base/JsonText.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace fw {
namespace {

// The value read, or the failure as text so a failed expectation shows it.
Json readOrFail(std::string_view text) {
    auto result = Json5Reader::read(text);
    if (!result) {
        // The test keeps running with an empty Json, so the caller's comparison fails too, but the
        // reader's own message is already in the report.
        ADD_FAILURE() << "failed: " << result.error().describe();
        return Json();
    }
    return *result;
}

// Each JSON5 text and, as strict JSON, the value it must give. Compared through dump(), so an integer
// read as a double (or -0.0 read as 0) shows up too.
TEST(Json5Reader, ReadsTheWholeGrammar) {
    struct Case {
        std::string json5;
        const char* json;
    };
    // Notable rules: the later of two members with the same name wins, even replacing an object
    // with an array. A minus sign on any zero, decimal or hexadecimal, yields the double -0.0. A
    // leading or trailing dot or an exponent makes a double, so "5." dumps as 5.0. Unknown escapes
    // such as \q drop the backslash. A backslash before a line break removes both. \v and \0
    // become control characters.
    const Case cases[] = {
        // comments and white space
        {"// line comment\n1", "1"},
        {"/* block\ncomment */ 1 /* after */", "1"},
        {"1 // to the end", "1"},
        {"/**/[/* * / */1, // x\n 2]", "[1, 2]"},
        {"// ended by CR\r1", "1"},
        {"// ended by LS\u2028"
         "1",
         "1"},
        {"\xEF\xBB\xBF{}", "{}"},
        {"\t\n\r\v\f \u00A0\uFEFF\u2028\u2029\u1680\u2003\u202F\u3000 [ ] ", "[]"},
        // objects and arrays
        {"{}", "{}"},
        {"{ /* empty */ }", "{}"},
        {"[ ]", "[]"},
        {"{a: 1,}", R"({"a": 1})"},
        {"[1, 2,]", "[1, 2]"},
        {"[[],[[]],{},]", "[[], [[]], {}]"},
        {"{a: [1, {b: null}], c: true, d: false}", R"({"a": [1, {"b": null}], "c": true, "d": false})"},
        {R"({"strict": [1, 2.5, "json"]})", R"({"strict": [1, 2.5, "json"]})"},
        {"{a: 1, a: 2}", R"({"a": 2})"},
        {"{a: {x: 1}, b: 0, a: [2]}", R"({"a": [2], "b": 0})"},
        // member names
        {"{$_a1: 1, _: 2, $: 3}", R"({"$_a1": 1, "_": 2, "$": 3})"},
        {"{null: 1, true: 2, while: 3, Infinity: 4}", R"({"null": 1, "true": 2, "while": 3, "Infinity": 4})"},
        {"{'single': 1, \"double\": 2}", R"({"single": 1, "double": 2})"},
        {"{ümlaut: 1, ℵ: 2, ǅ: 3, ʰ: 4, Ⅻ: 5}", R"({"ümlaut": 1, "ℵ": 2, "ǅ": 3, "ʰ": 4, "Ⅻ": 5})"},
        {"{a\u0301: 1, aी: 2, a٣: 3, a‿b: 4, a\u200Cb: 5, a\u200Db: 6}",
         "{\"a\u0301\": 1, \"aी\": 2, \"a٣\": 3, \"a‿b\": 4, \"a\u200Cb\": 5, \"a\u200Db\": 6}"},
        {R"({\u0061b: 1, a\u0062c: 2, \u00e9: 3, \uD835\uDC00: 4})",
         R"({"ab": 1, "abc": 2, "é": 3, "𝐀": 4})"},
        {"{𝐀𝐁: 1}", R"({"𝐀𝐁": 1})"},
        // strings
        {R"('say "hi"')", R"("say \"hi\"")"},
        {R"("it's")", R"("it's")"},
        {R"('it\'s \"x\" \\')", R"("it's \"x\" \\")"},
        {R"('\b\f\n\r\t\v\0')", R"("\b\f\n\r\t\u000b\u0000")"},
        {R"('\x41\xe9\xFF')", R"("Aéÿ")"},
        {R"('\u0041\u00E9\u20ac')", R"("Aé€")"},
        {R"('\uD83D\uDE00 \ud83c\udfbc')", R"("😀 🎼")"},
        {"'a\\\nb\\\rc\\\r\nd\\\u2028e\\\u2029f'", R"("abcdef")"},
        {R"('\a\c\/\D\C\q\ é\é')", R"("ac/DCq éé")"},
        {"'line\u2028and\u2029para'", "\"line\u2028and\u2029para\""},
        {"'tab\there'", R"("tab\there")"},
        {"'日本語 😀'", R"("日本語 😀")"},
        {"''", R"("")"},
        // numbers
        {"0", "0"},
        {"-0", "-0.0"},
        {"-0x0", "-0.0"},
        {"+0", "0"},
        {"+1", "1"},
        {"-1", "-1"},
        {"0x1F", "31"},
        {"0XaB", "171"},
        {"-0x10", "-16"},
        {"+0x10", "16"},
        {".5", "0.5"},
        {"5.", "5.0"},
        {"-.5", "-0.5"},
        {"+.5e1", "5.0"},
        {"1e3", "1000.0"},
        {"1E-2", "0.01"},
        {"2.5e+2", "250.0"},
        {"0.0", "0.0"},
        {"-0.0", "-0.0"},
        {"0e5", "0.0"},
        {"123.456", "123.456"},
        {"[true, false, null]", "[true, false, null]"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE labels any failure in this iteration with the JSON5 text that caused it.
        SCOPED_TRACE(c.json5);
        // Json::parse reads the expected text strictly, and dump() shows the number kind, so an
        // integer 1 and a double 1.0 differ here.
        EXPECT_EQ(readOrFail(c.json5).dump(), Json::parse(c.json).dump());
    }
}

// Each text that is not JSON5 and the start of the failure: line, column and what went wrong.
TEST(Json5Reader, FailuresNameLineAndColumn) {
    struct Case {
        std::string json5;
        const char* error;
    };
    // Only a prefix is compared, so a message may go on with more detail. Columns count code
    // points from 1, so in "{a: 1" the end of the text is column 6. Unterminated strings point at
    // the opening quote, bad escapes at the backslash, and number errors at the number's first
    // character.
    const Case cases[] = {
        {"", "line 1, column 1: expected a value, found the end of the text"},
        {"  // only a comment", "line 1, column 20: expected a value, found the end of the text"},
        {"{a: 1", "line 1, column 6: expected ',' or '}' after a member, found the end of the text"},
        {"[1 2]", "line 1, column 4: expected ',' or ']' after an item, found '2'"},
        {"{a 1}", "line 1, column 4: expected ':' after a member name, found '1'"},
        {"{a-b: 1}", "line 1, column 3: expected ':' after a member name, found '-'"},
        {"{1a: 2}", "line 1, column 2: expected a member name, found '1a'"},
        {"{,}", "line 1, column 2: expected a member name, found ','"},
        {"{a: 1,,}", "line 1, column 7: expected a member name, found ','"},
        {"[,]", "line 1, column 2: expected a value, found ','"},
        {"[1,,]", "line 1, column 4: expected a value, found ','"},
        {"{a:}", "line 1, column 4: expected a value, found '}'"},
        {"{a: 1} x", "line 1, column 8: expected the end of the text, found 'x'"},
        {"[1]]", "line 1, column 4: expected the end of the text, found ']'"},
        {"tru", "line 1, column 1: expected a value, found 'tru'"},
        {"truex", "line 1, column 1: expected a value, found 'truex'"},
        {"undefined", "line 1, column 1: expected a value, found 'undefined'"},
        {"-Infinit", "line 1, column 1: expected a value, found 'Infinit'"},
        {"NaNa", "line 1, column 1: expected a value, found 'NaNa'"},
        {"{\\x41: 1}", "line 1, column 2: expected 'u' after '\\' in a member name"},
        {"{\\u0031: 1}", "line 1, column 2: U+0031 cannot stand in a member name"},
        {"{a\\u002D: 1}", "line 1, column 3: U+002D cannot stand in a member name"},
        // strings
        {"'abc", "line 1, column 1: unterminated string"},
        {"['a', \"b']", "line 1, column 7: unterminated string"},
        {"'a\nb'", "line 1, column 3: line break in a string"},
        {"'a\rb'", "line 1, column 3: line break in a string"},
        {"'a\\", "line 1, column 1: unterminated string"},
        {R"('\x4')", "line 1, column 2: expected 2 hexadecimal digits after '\\x'"},
        {R"('\u12')", "line 1, column 2: expected 4 hexadecimal digits after '\\u'"},
        {R"('\uD800')", "line 1, column 2: unpaired surrogate in a \\u escape"},
        {R"('\uDC00\uD800')", "line 1, column 2: unpaired surrogate in a \\u escape"},
        {R"('\uD800\u0041')", "line 1, column 2: unpaired surrogate in a \\u escape"},
        {R"('\uD800\x41')", "line 1, column 2: unpaired surrogate in a \\u escape"},
        {R"('\1')", "line 1, column 2: invalid escape '\\1'"},
        {R"('\01')", "line 1, column 2: invalid escape: '\\0' followed by a digit"},
        // numbers
        {"01", "line 1, column 1: invalid number: leading zeros are not allowed"},
        {"-00.5", "line 1, column 1: invalid number: leading zeros are not allowed"},
        {"1e", "line 1, column 1: invalid number: expected digits in the exponent"},
        {"1e+", "line 1, column 1: invalid number: expected digits in the exponent"},
        {".", "line 1, column 1: expected digits after '.', found the end of the text"},
        {"+", "line 1, column 1: expected digits after '+', found the end of the text"},
        {"-.e1", "line 1, column 1: expected digits after '-.', found 'e1'"},
        {"0x", "line 1, column 1: expected hexadecimal digits after '0x'"},
        {"[0xG]", "line 1, column 2: expected hexadecimal digits after '0x'"},
        {"0x1.5", "line 1, column 4: expected the end of the text, found '.'"},
        {"1.5.5", "line 1, column 4: expected the end of the text, found '.'"},
        // comments
        {"/* open", "line 1, column 1: unterminated comment"},
        {"[1, /* open ]", "line 1, column 5: unterminated comment"},
        {"/ 1", "line 1, column 1: expected '//' or '/*' to start a comment"},
        // characters that are not white space or not UTF-8
        {"\u200B1", "line 1, column 1: expected a value, found U+200B"},
        {"\x01", "line 1, column 1: expected a value, found U+0001"},
        {std::string("{}\0", 3), "line 1, column 3: expected the end of the text, found U+0000"},
        {"\xFF", "line 1, column 1: invalid UTF-8"},
        {"'a\xC3'", "line 1, column 3: invalid UTF-8"},
        {"'\xED\xA0\x80'", "line 1, column 2: invalid UTF-8"},
        {"['\xC0\x80']", "line 1, column 3: invalid UTF-8"},
        {"'\xF4\x90\x80\x80'", "line 1, column 2: invalid UTF-8"},
        {"// \xFF\n1", "line 1, column 4: invalid UTF-8"},
        {"/* \xE2\x82 */ 1", "line 1, column 4: invalid UTF-8"},
        {"{\xE2\x82: 1}", "line 1, column 2: invalid UTF-8"},
        {"'\\\xFF'", "line 1, column 3: invalid UTF-8"},
        // lines and columns: LF, CR, CR LF and U+2028 end a line; a column is one code point
        {"{\n  a: 1,\n  b: ?\n}", "line 3, column 6: expected a value, found '?'"},
        {"{\r\n  a: ?\r\n}", "line 2, column 6: expected a value, found '?'"},
        {"{\r  a: 1,\r\r  b: ?}", "line 4, column 6: expected a value, found '?'"},
        {"1\u2028?", "line 2, column 1: expected the end of the text, found '?'"},
        {"['é', '😀', ?]", "line 1, column 12: expected a value, found '?'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json5);
        const auto result = Json5Reader::read(c.json5);
        // If the read wrongly succeeds, the streamed dump shows what it produced.
        ASSERT_FALSE(result) << result->dump();
        // Errors in the text carry no JSON path, so describe() starts directly with the line and
        // column.
        EXPECT_TRUE(result.error().path.empty());
        EXPECT_EQ(result.error().describe().substr(0, std::string(c.error).size()), c.error);
    }
}

// Integers that fit in int64 stay signed. Those from 2^63 to 2^64-1 become unsigned:
// 9223372036854775808 is one past int64 max and reads as 1<<63. Anything wider becomes a double,
// as does -9223372036854775809, which has no unsigned form. Exponents beyond the double range give
// infinity, and tiny values give zero or a subnormal. For example, 1e29 times 1e-350 gives 1e-321,
// so the digits and the exponent are combined before rounding.
TEST(Json5Reader, IntegersKeepTheirRangeAndWiderNumbersBecomeDoubles) {
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    constexpr auto uint64Max = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* json5;
        Json expected;
    };
    const Case cases[] = {
        {"9223372036854775807", int64Max},
        {"-9223372036854775808", int64Min},
        {"9223372036854775808", std::uint64_t{1} << 63},
        {"18446744073709551615", uint64Max},
        {"18446744073709551616", 18446744073709551616.0},
        {"-9223372036854775809", -9223372036854775809.0},
        {"0x7fffffffffffffff", int64Max},
        {"-0x8000000000000000", int64Min},
        {"0xFFFFFFFFFFFFFFFF", uint64Max},
        {"0x10000000000000000", 18446744073709551616.0},
        {"-0x10000000000000000", -18446744073709551616.0},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"0.00001e-400", 0.0},
        {"1e-400", 0.0},
        {"100000000000000000000000000000e-350", 1e-321},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json5);
        const Json value = readOrFail(c.json5);
        // The type and the unsigned flag are checked apart from equality, so a number of the wrong
        // kind fails even when it compares equal.
        EXPECT_EQ(value.type(), c.expected.type());
        EXPECT_EQ(value.is_number_unsigned(), c.expected.is_number_unsigned());
        EXPECT_EQ(value, c.expected);
    }
}

TEST(Json5Reader, ReadsInfinityAndNaN) {
    const Json value = readOrFail("[Infinity, +Infinity, -Infinity, NaN, +NaN, -NaN]");
    ASSERT_EQ(value.size(), 6u);
    constexpr double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(value[0].get<double>(), inf);
    EXPECT_EQ(value[1].get<double>(), inf);
    EXPECT_EQ(value[2].get<double>(), -inf);
    // NaN never equals itself, so isnan is the check; the sign of -NaN is not checked.
    for (int i = 3; i < 6; ++i) {
        EXPECT_TRUE(std::isnan(value[i].get<double>()));
    }
}

TEST(Json5Reader, RefusesNestingBeyondTheLimit) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Exactly maxDepth levels read as strict parsing reads them.
    EXPECT_EQ(readOrFail(nested(Json5Reader::maxDepth)), Json::parse(nested(Json5Reader::maxDepth)));

    const auto tooDeep = Json5Reader::read(nested(Json5Reader::maxDepth + 1));
    ASSERT_FALSE(tooDeep);
    // Column 513 is the '[' that opens one level too many, and the message names the 512-level
    // limit.
    EXPECT_EQ(tooDeep.error().describe(),
              "line 1, column 513: arrays and objects nested deeper than 512 levels");

    std::string hostile;
    // This builds 400000 characters that open far more levels than allowed; the read must come
    // back as a failure.
    for (int i = 0; i < 100000; ++i) {
        hostile += "{a:[";
    }
    EXPECT_FALSE(Json5Reader::read(hostile));
}

TEST(Json5Reader, ParseJson5ReadsThroughIt) {
    // parseJson5 returns the same result type, with comments and trailing commas accepted.
    const auto value = parseJson5("{name: 'Work', /* soon more */ bindings: [],}");
    ASSERT_TRUE(value) << value.error().describe();
    EXPECT_EQ(*value, Json::parse(R"({"name": "Work", "bindings": []})"));
    EXPECT_FALSE(parseJson5("{name: 'Work'"));
}

} // namespace
} // namespace fw
