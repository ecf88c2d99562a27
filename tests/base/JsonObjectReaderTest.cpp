/*
 * Tests JsonObjectReader and JsonObjectWriter through the Sample type. fromJson passes each member
 * to required or optional, which fill a default Sample, and finish returns either the Sample or a
 * failure. toJson writes the members back through the chained writer and takes the result. Unknown
 * members are skipped, null counts as absent, and each failure is described from the JsonPath
 * given as the starting point. The EnumStrings specialisation supplies the text for Corner.
 */
#include "base/JsonObjectReader.h"

#include "base/JsonObjectWriter.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

enum class Corner { topLeft, center };

} // namespace

template <> struct EnumStrings<Corner> {
    // The names are in enumerator order and case-sensitive, so "Center" is refused below.
    static constexpr std::array<std::string_view, 2> names{"topLeft", "center"};
};

namespace {

struct Sample {
    std::int64_t count = 0;
    std::optional<double> size;
    std::optional<Corner> corner;
    std::optional<std::vector<std::string>> tags;
    bool operator==(const Sample&) const = default;

    static JsonResult<Sample> fromJson(const Json& j, const JsonPath& at) {
        JsonObjectReader r(j, at);
        Sample s;
        // Each call records into r rather than returning early, and finish decides the result from
        // what the earlier calls recorded.
        r.required("count", s.count);
        r.optional("size", s.size);
        r.optional("corner", s.corner);
        r.optional("tags", s.tags);
        return r.finish(s);
    }
    // optional omits a member whose value is empty, so a null that was read as absent is not
    // written back.
    Json toJson() const {
        return JsonObjectWriter()
            .set("count", count)
            .optional("size", size)
            .optional("corner", corner)
            .optional("tags", tags)
            .take();
    }
};

TEST(JsonObjectReader, ReadsAndWritesBackWhatItKnows) {
    const Json in = {
        {"count", 3}, {"size", 1.5}, {"corner", "center"}, {"tags", {"a", "b"}}, {"extra", true}};
    auto s = readJsonValue<Sample>(in, JsonPath());
    ASSERT_TRUE(s) << s.error().describe();
    Json expected = in;
    // The unknown member was ignored when reading, so the written-back object lacks it.
    expected.erase("extra");
    EXPECT_EQ(s->toJson(), expected);
}

TEST(JsonObjectReader, NullCountsAsAbsent) {
    auto s = readJsonValue<Sample>(Json{{"count", 1}, {"size", nullptr}}, JsonPath());
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->size);
    EXPECT_EQ(s->toJson(), (Json{{"count", 1}}));
}

TEST(JsonObjectReader, FailuresNameWhatAndWhere) {
    struct Case {
        Json json;
        const char* error;
    };
    // A string or a fractional number is not an integer, and the largest unsigned 64-bit value is
    // refused rather than wrapped into int64. An error inside an array adds the index to the path,
    // as in tags[1].
    const Case cases[] = {
        {Json::array(), "items[2]: expected an object"},
        {Json{{"size", 1}}, "items[2]: missing member 'count'"},
        {Json{{"count", "3"}}, "items[2].count: expected an integer"},
        {Json{{"count", 2.5}}, "items[2].count: expected an integer"},
        {Json{{"count", 18446744073709551615ull}}, "items[2].count: integer does not fit in 64 bits"},
        {Json{{"count", 1}, {"corner", "Center"}}, "items[2].corner: unknown value 'Center'"},
        {Json{{"count", 1}, {"size", std::numeric_limits<double>::infinity()}},
         "items[2].size: number is not finite"},
        {Json{{"count", 1}, {"tags", {"a", 1}}}, "items[2].tags[1]: expected a string"},
    };
    const JsonPath document;
    const JsonPath items = document.member("items");
    // The path is built by member, then index, so describe() prefixes "items[2]".
    const JsonPath at = items.index(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.dump());
        auto s = readJsonValue<Sample>(c.json, at);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error().describe(), c.error);
    }
}

TEST(JsonObjectReader, IntegralNumbersWithFractionReadAsIntegers) {
    // 3.0 has no fractional part, so it is accepted as an integer, unlike 2.5 above.
    auto s = readJsonValue<Sample>(Json{{"count", 3.0}}, JsonPath());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->count, 3);
}

} // namespace
} // namespace fw
