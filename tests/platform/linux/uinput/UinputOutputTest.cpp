#include "platform/linux/uinput/UinputOutput.h"

#include "platform/linux/uinput/OwnInputDevices.h"

#include <cmath>
#include <gtest/gtest.h>

namespace fw {
namespace {

// The desktop spreads the axis over its layout: value v lands on pixel floor(v * extent / steps).
TEST(PointerAxisValueTest, EveryPixelOfTheLayoutIsReachedExactly) {
    struct Case {
        double origin;
        double extent;
    };
    const Case cases[] = {{0, 1366}, {-1920, 3200}, {0, 7680}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extent);
        for (double x = c.origin; x < c.origin + c.extent; ++x) {
            const int value = pointerAxisValue(x + 0.75, c.origin, c.extent);
            const double pixel = std::floor(value * c.extent / kOwnPointerAxisSteps) + c.origin;
            ASSERT_EQ(pixel, x);
        }
        EXPECT_EQ(pointerAxisValue(c.origin - 50, c.origin, c.extent), 0);
        EXPECT_EQ(pointerAxisValue(c.origin + c.extent + 50, c.origin, c.extent), kOwnPointerAxisSteps - 1);
    }
}

} // namespace
} // namespace fw
