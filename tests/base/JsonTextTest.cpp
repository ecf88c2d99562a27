/*
 * Tests the strict JSON text layer. parseJson refuses JSON5 extensions with line and column
 * messages that carry no library exception name. It also refuses NUL characters and nesting beyond
 * Json5Reader's limit. The writers emit members in sorted order with slashes unescaped, and a
 * value read as JSON5 and written by either writer reads back strictly as the same value.
 */
#include "base/JsonText.h"

#include "base/json5/Json5Reader.h"

#include <gtest/gtest.h>
#include <string>

namespace fw {
namespace {

TEST(JsonText, StrictJsonRefusesJson5AndSaysWhere) {
    struct Case {
        std::string json;
        const char* error;
    };
    // The column is where the parser gave up: for the trailing comma it is the '}' at column 9.
    // Unlike Json5Reader, which gives infinity, 1e400 is refused as an overflow. A NUL is refused
    // even after a complete value, before any trailing text.
    const Case cases[] = {
        {"", "line 1, column 1: syntax error while parsing value - unexpected end of input"},
        {R"({"a": 1,})", "line 1, column 9: syntax error while parsing object key"},
        {"// note\n{}", "line 1, column 1: syntax error while parsing value"},
        {"{\n  \"a\": 1,\n  b: 2\n}", "line 3, column 3: syntax error while parsing object key"},
        {"{\"é\": 'x'}", "line 1, column 7: syntax error while parsing value"},
        {R"([1] 2)", "line 1, column 5: syntax error while parsing value - unexpected number literal"},
        {"1e400", "number overflow parsing '1e400'"},
        {std::string("{}\0garbage", 10), "line 1, column 3: U+0000 (NUL) cannot appear in JSON text"},
        {std::string("[\"a\0\"]", 6), "line 1, column 4: U+0000 (NUL) cannot appear in JSON text"},
        {std::string("[\"\\\0\"]", 6), "line 1, column 4: U+0000 (NUL) cannot appear in JSON text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto result = parseJson(c.json);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().describe().substr(0, std::string(c.error).size()), c.error);
        // Messages must not expose the underlying library's exception name.
        EXPECT_EQ(result.error().describe().find("json.exception"), std::string::npos);
    }
}

TEST(JsonText, StrictJsonRefusesTheSameNestingAsJson5) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parseJson(nested(Json5Reader::maxDepth)));
    // Brackets inside strings, including after an escaped quote, do not count as nesting.
    EXPECT_TRUE(parseJson(R"(["[[[[", "\"[[[["])"));
    // The leading space moves the failing bracket from column 513 to 514.
    const auto tooDeep = parseJson(" " + nested(Json5Reader::maxDepth + 1));
    ASSERT_FALSE(tooDeep);
    EXPECT_EQ(tooDeep.error().describe(),
              "line 1, column 514: arrays and objects nested deeper than 512 levels");
}

TEST(JsonText, WritersSortMembersAndLeaveSlashesAlone) {
    Json value = Json::object();
    value["zeta"] = Json::array({1, 2.5});
    value["alpha"] = "scripts/run.sh";
    value["mid"] = Json{{"b", true}, {"a", nullptr}};
    // Members come out in alphabetical order at every level, and '/' is written as is, not as
    // "\/".
    EXPECT_EQ(writeCompactJson(value),
              R"({"alpha":"scripts/run.sh","mid":{"a":null,"b":true},"zeta":[1,2.5]})");
    // The pretty form indents by two spaces and has no final newline.
    EXPECT_EQ(writePrettyJson(value), "{\n"
                                      "  \"alpha\": \"scripts/run.sh\",\n"
                                      "  \"mid\": {\n"
                                      "    \"a\": null,\n"
                                      "    \"b\": true\n"
                                      "  },\n"
                                      "  \"zeta\": [\n"
                                      "    1,\n"
                                      "    2.5\n"
                                      "  ]\n"
                                      "}");
}

TEST(JsonText, Json5ReadWrittenBackReadsStrictlyAsTheSameValue) {
    // The text uses single quotes around double quotes, trailing commas, a hexadecimal integer and
    // a leading-dot fraction, all of which must survive the trip through strict JSON.
    const auto read = parseJson5(R"(
        // A hand-edited profile.
        {
            name: 'Work "desk"',
            bindings: [
                {trigger: {type: 'tap', fingers: 3,}, action: {type: 'openURL', url: 'https://example.org/a'}},
                {trigger: {type: 'keyPress', keyCode: 0x24}, action: {type: 'snap', fraction: .5}, enabled: false},
            ],
        })");
    ASSERT_TRUE(read) << read.error().describe();
    for (const auto& text : {writePrettyJson(*read), writeCompactJson(*read)}) {
        const auto back = parseJson(text);
        ASSERT_TRUE(back) << back.error().describe();
        EXPECT_EQ(*back, *read);
    }
}

} // namespace
} // namespace fw
