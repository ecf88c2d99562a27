/*
 * Checks clampedInteger. A double is cut toward zero and NaN gives 0. Values beyond the target
 * type, infinities included, give that type's lowest or highest value.
 */
#include "base/ClampedInteger.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace fw {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr std::int64_t lowest64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t highest64 = std::numeric_limits<std::int64_t>::max();

TEST(ClampedIntegerTest, CutsTowardZeroAndClampsWhatNoIntegerHolds) {
    struct Case {
        double value;
        std::int64_t expected;
    };
    // 0.0 and NaN both give 0, and huge values clamp rather than overflow.
    const Case cases[] = {
        {799.9, 799},
        {-799.9, -799},
        {0.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {infinity, highest64},
        {-infinity, lowest64},
        {1e300, highest64},
        {-1e300, lowest64},
        {9223372036854775808.0, highest64},           // 2^63: one beyond the largest
        {9223372036854774784.0, 9223372036854774784}, // the largest double below 2^63
        {-9223372036854775808.0, lowest64},           // -2^63 itself fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(clampedInteger<std::int64_t>(c.value), c.expected);
    }
}

TEST(ClampedIntegerTest, NarrowerIntegersClampAtTheirOwnEnds) {
    EXPECT_EQ(clampedInteger<std::int32_t>(2147483647.0), 2147483647);
    // 2147483647.5 is cut to 2147483647 first, so it lands on the maximum without clamping.
    // 2147483648.0 is one past the maximum and clamps.
    EXPECT_EQ(clampedInteger<std::int32_t>(2147483647.5), 2147483647);
    EXPECT_EQ(clampedInteger<std::int32_t>(2147483648.0), 2147483647);
    EXPECT_EQ(clampedInteger<std::int32_t>(-2147483649.0), std::numeric_limits<std::int32_t>::min());
    // An unsigned target clamps negatives to 0. 255.9 cuts to 255, while 256.0 clamps to it.
    EXPECT_EQ(clampedInteger<std::uint8_t>(-3.0), 0);
    EXPECT_EQ(clampedInteger<std::uint8_t>(255.9), 255);
    EXPECT_EQ(clampedInteger<std::uint8_t>(256.0), 255);
}

} // namespace
} // namespace fw
