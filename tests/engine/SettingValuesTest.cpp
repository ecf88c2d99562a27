/*
 * Checks that floatSetting returns the fallback when no value is stored and clamps doubles beyond
 * float's range to plus or minus the largest float.
 */
#include "engine/SettingValues.h"

#include <gtest/gtest.h>
#include <limits>

namespace fw {
namespace {

TEST(SettingValues, StoredValuesBecomeFloatsWithinRange) {
    constexpr float largest = std::numeric_limits<float>::max();
    struct Case {
        std::optional<double> stored;
        float expected;
    };
    const Case cases[] = {
        {std::nullopt, 0.75f},
        {0.8, 0.8f},
        {1e300, largest},
        {-1e300, -largest},
    };
    // The trace names each case, printing "absent" for the missing value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        EXPECT_EQ(floatSetting(c.stored, 0.75f), c.expected);
    }
}

} // namespace
} // namespace fw
