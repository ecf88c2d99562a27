/*
 * Checks that PalmSettings writes back exactly the members it read, including from an empty
 * object, and that a non-number maxSpan fails with the member's name.
 */
#include "profiles/PalmSettings.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(PalmSettings, WritesBackWhatItRead) {
    const char* cases[] = {
        "{}",
        R"({"enabled":false})",
        R"({"enabled":true,"maxTouchSize":1.6,"lateArrivalMs":120,"maxSpan":0.6,"sizeOutlierRatio":2.5})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(testing::readAndWrite<PalmSettings>(text), Json::parse(text));
    }
    EXPECT_EQ(testing::readError<PalmSettings>(R"({"maxSpan":true})"), "maxSpan: expected a number");
}

} // namespace
} // namespace fw
