/*
 * Tests that GestureSettings writes back exactly the JSON it read, whether empty or with every
 * member set. It also checks that an absent zoneDetection stays distinct from an explicit
 * "center", and that an unknown zoneDetection value fails with the member's path.
 */
#include "profiles/GestureSettings.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(GestureSettings, WritesBackWhatItRead) {
    const char* cases[] = {
        "{}",
        R"({"longTouchMs":600,"trackpadTopEdge":0.75,"magicMouseTopEdge":0.8,"forceClickPressure":450.5,
            "zoneDetection":"largestOverlap","heldRepeatDelayMs":400,"heldRepeatIntervalMs":80,
            "heldRepeatOnKeyboards":false})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Equality with the input shows the writer adds no defaults: "{}" stays "{}".
        EXPECT_EQ(testing::readAndWrite<GestureSettings>(text), Json::parse(text));
    }
}

TEST(GestureSettings, AbsentZoneDetectionIsNotCenter) {
    // Absence is kept as its own state rather than being filled in as center.
    EXPECT_NE(testing::read<GestureSettings>("{}"),
              testing::read<GestureSettings>(R"({"zoneDetection":"center"})"));
}

TEST(GestureSettings, UnknownZoneDetectionFails) {
    EXPECT_EQ(testing::readError<GestureSettings>(R"({"zoneDetection":"centre"})"),
              "zoneDetection: unknown value 'centre'");
}

} // namespace
} // namespace fw
