/*
 * Checks that HUDConfig writes back exactly the members it read and drops nulls and unknown names.
 * Each bad member fails the whole record with an error that starts with the member's name. Also
 * checks that HUDPosition enumerates its cases in a fixed order.
 */
#include "profiles/HUDConfig.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::readAndWrite;
using testing::readError;

TEST(HUDConfig, WritesBackWhatItRead) {
    const char* cases[] = {
        "{}",
        R"({"enabled":false})",
        R"({"title":"{{trigger}}","subtitle":"→ {{action}}","titleSize":24,"subtitleSize":13.5,"duration":1.25,
            "background":{"r":0,"g":0,"b":0,"a":0.8},"textColor":{"r":1,"g":1,"b":1,"a":1},"cornerRadius":12,
            "position":"bottomRight","enabled":true})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // The round trip must equal the parsed input, so values such as 13.5, 1.25 and the
        // non-ASCII arrow in subtitle come back unchanged.
        EXPECT_EQ(readAndWrite<HUDConfig>(text), Json::parse(text));
    }
}

TEST(HUDConfig, NullAndUnknownMembersAreDropped) {
    EXPECT_EQ(readAndWrite<HUDConfig>(R"({"title":null,"colour":"red","position":"top"})"),
              Json::parse(R"({"position":"top"})"));
}

// Every member is optional, and an absent member is kept apart from any value: a default HUDConfig
// differs from one with only enabled or only position set.
TEST(HUDConfig, AbsentDiffersFromAnyValue) {
    HUDConfig shown;
    shown.enabled = true;
    EXPECT_NE(HUDConfig{}, shown);
    HUDConfig centred;
    centred.position = HUDPosition::center;
    EXPECT_NE(HUDConfig{}, centred);
}

TEST(HUDConfig, BadMembersFailTheRecord) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"background":{"r":1,"g":0,"b":0}})", "background: missing member 'a'"},
        {R"({"position":"Center"})", "position: unknown value 'Center'"},
        {R"({"titleSize":"12"})", "titleSize: expected a number"},
        {R"({"enabled":1})", "enabled: expected true or false"},
        {R"({"textColor":[1,1,1,1]})", "textColor: expected an object"},
        {R"([])", "expected an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(readError<HUDConfig>(c.json), c.error);
    }
}

// allCases and toString must agree on all nine names, given row by row from the top-left.
TEST(HUDPosition, ListsItsNineCasesInReadingOrder) {
    std::string names;
    for (const auto position : allCases<HUDPosition>()) {
        names += std::string(toString(position)) + " ";
    }
    EXPECT_EQ(names, "topLeft top topRight left center right bottomLeft bottom bottomRight ");
}

} // namespace
} // namespace fw
