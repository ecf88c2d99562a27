/*
 * Checks that family IDs 112 and 113 map to the magic mouse and every other value, including 0 and
 * -1, to the trackpad. It also checks that log labels differ from the JSON names, which read back
 * only in their exact case.
 */
#include "profiles/DeviceKind.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(DeviceKind, MagicMiceAreFamilies112And113) {
    EXPECT_EQ(deviceKindForFamilyID(112), DeviceKind::magicMouse);
    EXPECT_EQ(deviceKindForFamilyID(113), DeviceKind::magicMouse);
    for (const std::int64_t other : {114, 110, 0, -1}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(deviceKindForFamilyID(other), DeviceKind::trackpad);
    }
}

TEST(DeviceKind, LogLabelsDifferFromJsonNames) {
    EXPECT_EQ(label(DeviceKind::magicMouse), "Magic Mouse");
    EXPECT_EQ(label(DeviceKind::trackpad), "Trackpad");
    EXPECT_EQ(toString(DeviceKind::magicMouse), "magicMouse");
    EXPECT_FALSE(fromString<DeviceKind>("MagicMouse"));
}

} // namespace
} // namespace fw
