/*
 * Tests that Profile reads JSON or JSON5 text through fromText and writes it back through toJson
 * and toText. Reading either yields the whole profile or one error whose description gives the
 * path of the first bad member. The helpers wrap fromText so each test can state the expected
 * profile or error in a single line. binding() builds one valid binding that tests extend with
 * extra members.
 */
#include "profiles/Profile.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// A parse failure is reported as a test failure with its description. A default Profile is
// returned instead of dereferencing the error, so the test keeps running.
Profile readProfile(std::string_view text) {
    auto profile = Profile::fromText(text);
    EXPECT_TRUE(profile) << profile.error().describe();
    return profile ? *profile : Profile{};
}

// Returns "(read)" on success, so a text that unexpectedly parses shows up as a string mismatch
// against the expected error.
std::string profileError(std::string_view text) {
    auto profile = Profile::fromText(text);
    return profile ? "(read)" : profile.error().describe();
}

// A binding that reads, with room for one more member.
std::string binding(std::string_view extra = "") {
    // The literal stops before the binding's closing brace, so a non-empty extra must start with a
    // comma. For example, binding(R"(,"enabled":true)") ends in ,"enabled":true}.
    return R"({"trigger":{"type":"tap","device":"trackpad","fingers":2},"action":{"type":"missionControl"})" +
           std::string(extra) + "}";
}

TEST(Profile, WritesBackWhatItRead) {
    // The results are compared as parsed Json, so whitespace and member order in these texts do
    // not matter. Only the set of members and their values must survive the round trip.
    const std::string cases[] = {
        R"({"bindings":[]})",
        R"({"bindings":[],"name":"Work","grid":{"rowDividers":[0.5],"columnDividers":[]}})",
        R"({"bindings":[)" + binding() + "," + binding(R"(,"enabled":true,"name":"Spaces","notes":"n/a")") +
            "," + binding(R"(,"enabled":false,"hud":{"title":"{{trigger}}","position":"top"})") + "]}",
        R"({"bindings":[{"trigger":{"type":"keySequence","file":"sequences/a.json"},
            "action":{"type":"missionControl"},"hud":{}}]})",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        // Members equal to their defaults must also come back, such as enabled:true and an empty
        // hud. A writer that omitted defaults would fail here.
        EXPECT_EQ(readProfile(text).toJson(), Json::parse(text));
    }
}

// A missing member and null both leave the binding enabled. Only the literal false disables it.
TEST(Profile, OnlyAnExplicitFalseDisablesABinding) {
    const auto profile =
        readProfile(R"({"bindings":[)" + binding() + "," + binding(R"(,"enabled":true)") + "," +
                    binding(R"(,"enabled":false)") + "," + binding(R"(,"enabled":null)") + "]}");
    ASSERT_EQ(profile.bindings.size(), 4u);
    EXPECT_TRUE(profile.bindings[0].isEnabled());
    EXPECT_TRUE(profile.bindings[1].isEnabled());
    EXPECT_FALSE(profile.bindings[2].isEnabled());
    EXPECT_TRUE(profile.bindings[3].isEnabled());
    // For null, the stored field itself tests false while isEnabled() is true. Null is therefore
    // kept like an absent member, not like false.
    EXPECT_FALSE(profile.bindings[3].enabled);
}

// An empty hud object is read as a present, default HUDConfig. It is distinct from an absent hud,
// and the two are written back as {} and as no member respectively.
TEST(Profile, AnEmptyMessageIsKeptAndWrittenBack) {
    const auto profile = readProfile(R"({"bindings":[)" + binding(R"(,"hud":{})") + "," + binding() + "]}");
    EXPECT_EQ(profile.bindings[0].hud, HUDConfig{});
    EXPECT_FALSE(profile.bindings[1].hud);
    const Json written = profile.toJson();
    EXPECT_EQ(written["bindings"][0]["hud"], Json::object());
    EXPECT_FALSE(written["bindings"][1].contains("hud"));
}

// The text uses JSON5 features: a line comment and trailing commas after the last member or
// element.
TEST(Profile, ReadsJson5) {
    const auto profile = readProfile(R"({
        // the user's own profile
        "name": "Mine",
        "bindings": [
            {"trigger": {"type": "tap", "device": "trackpad", "fingers": 2,},
             "action": {"type": "missionControl"},},
        ],
    })");
    EXPECT_EQ(profile.name, "Mine");
    EXPECT_EQ(profile.bindings.size(), 1u);
}

TEST(Profile, OneBadBindingFailsTheWholeFile) {
    struct Case {
        std::string json;
        const char* error;
    };
    // Each error names the path to the failing member, including the binding's index. In the first
    // case of bindings[1], the valid binding at index 0 does not rescue the file. 1e999 overflows
    // to infinity, and NaN is allowed only through JSON5. Both are rejected as not finite.
    const Case cases[] = {
        {"{}", "missing member 'bindings'"},
        {R"({"bindings":{}})", "bindings: expected an array"},
        {R"({"bindings":[)" + binding() + R"(,{"action":{"type":"missionControl"}}]})",
         "bindings[1]: missing member 'trigger'"},
        {R"({"bindings":[{"trigger":{"type":"tap","device":"trackpad","fingers":2}}]})",
         "bindings[0]: missing member 'action'"},
        {R"({"bindings":[)" + binding() +
             R"(,{"trigger":{"type":"swipe"},"action":{"type":"missionControl"}}]})",
         "bindings[1].trigger.type: unknown trigger type 'swipe'"},
        {R"({"bindings":[{"trigger":{"type":"tap","device":"trackpad","fingers":2},"action":{"type":"fly"}}]})",
         "bindings[0].action.type: unknown action type 'fly'"},
        {R"({"bindings":[)" + binding(R"(,"hud":{"background":{"r":1,"g":0,"b":0}})") + "]}",
         "bindings[0].hud.background: missing member 'a'"},
        {R"({"bindings":[)" + binding(R"(,"enabled":"no")") + "]}",
         "bindings[0].enabled: expected true or false"},
        {R"({"bindings":[],"grid":{"rowDividers":[]}})", "grid: missing member 'columnDividers'"},
        {R"({"bindings":[{"trigger":{"type":"gesture","device":"trackpad","fingers":3,"direction":"up",
            "threshold":1e999},"action":{"type":"missionControl"}}]})",
         "bindings[0].trigger.threshold: number is not finite"},
        {R"({bindings:[{trigger:{type:"longTouch",device:"trackpad",fingers:2,holdMs:NaN},
            action:{type:"missionControl"}}]})",
         "bindings[0].trigger.holdMs: number is not finite"},
        {R"({"bindings":[{"trigger":{"type":"tap","device":"trackpad","fingers":99999999999999999999},
            "action":{"type":"missionControl"}}]})",
         "bindings[0].trigger.fingers: integer does not fit in 64 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(profileError(c.json), c.error);
    }
    // A truncated text must fail, but its exact message is not fixed here.
    EXPECT_NE(profileError(R"({"bindings":[)"), "(read)");
}

TEST(Profile, WritesSlashesUnescaped) {
    // toText writes "/" as is, although JSON would also allow the escaped form "\/".
    const auto text = readProfile(R"({"bindings":[{"trigger":{"type":"keySequence","file":"sequences/a.json"},
        "action":{"type":"missionControl"}}]})")
                          .toText();
    EXPECT_NE(text.find("\"sequences/a.json\""), std::string::npos) << text;
}

TEST(Profile, DefaultProfileHasTheEightBuiltInBindings) {
    // default_() returns a reference to the built-in profile. Its JSON must match these eight
    // bindings exactly, with no optional members.
    const auto& builtIn = Profile::default_();
    EXPECT_EQ(builtIn.toJson(), Json::parse(R"({"bindings":[
        {"trigger":{"type":"gesture","device":"magicMouse","fingers":2,"direction":"up"},
         "action":{"type":"missionControl"}},
        {"trigger":{"type":"gesture","device":"magicMouse","fingers":2,"direction":"down"},
         "action":{"type":"appExpose"}},
        {"trigger":{"type":"gesture","device":"magicMouse","fingers":3,"direction":"up"},
         "action":{"type":"maximize"}},
        {"trigger":{"type":"gesture","device":"magicMouse","fingers":3,"direction":"down"},
         "action":{"type":"unmaximize"}},
        {"trigger":{"type":"gesture","device":"trackpad","fingers":3,"direction":"left"},
         "action":{"type":"previousApp"}},
        {"trigger":{"type":"gesture","device":"trackpad","fingers":3,"direction":"up"},
         "action":{"type":"maximize"}},
        {"trigger":{"type":"gesture","device":"trackpad","fingers":3,"direction":"down"},
         "action":{"type":"unmaximize"}},
        {"trigger":{"type":"click","device":"trackpad","fingers":5},"action":{"type":"sleep"}}]})"));

    // Members are sorted: the last binding (each binding has one "action") lists its action before its
    // trigger.
    const std::string text = builtIn.toText();
    // Each binding has a single "action" key, so the last occurrence begins the last binding. From
    // there, its sorted members are checked in order.
    const std::size_t last = text.rfind("\"action\"");
    ASSERT_NE(last, std::string::npos);
    testing::expectInOrder(std::string_view(text).substr(last),
                           {"\"action\"", "\"sleep\"", "\"trigger\"", "\"device\"", "\"trackpad\"",
                            "\"fingers\"", "5", "\"type\"", "\"click\""});
    // The written text must read back to a profile equal to the built-in one.
    EXPECT_EQ(Profile::fromText(text), builtIn);
}

} // namespace
} // namespace fw
