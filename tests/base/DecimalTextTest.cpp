/*
 * Checks decimalText, which gives the shortest digits that read back to the same double, with .0
 * added to whole numbers.
 */
#include "base/DecimalText.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(DecimalTextTest, ShortestFormThatReadsBackWithAFractionOnWholeNumbers) {
    struct Case {
        double value;
        const char* text;
    };
    // 1e16 keeps its exponent form without an added fraction.
    const Case cases[] = {{0, "0.0"},       {0.25, "0.25"}, {1.5, "1.5"},
                          {0.123, "0.123"}, {-2, "-2.0"},   {0.1 + 0.2, "0.30000000000000004"},
                          {1e16, "1e+16"}};
    for (const auto& c : cases) {
        EXPECT_EQ(decimalText(c.value), c.text);
    }
}

} // namespace
} // namespace fw
