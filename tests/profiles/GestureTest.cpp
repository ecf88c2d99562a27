#include "profiles/Gesture.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(Gesture, DisplayNameSpellsTheDirectionInCapitals) {
    EXPECT_EQ(displayName(Gesture::up), "swipe UP");
    EXPECT_EQ(displayName(Gesture::down), "swipe DOWN");
    EXPECT_EQ(displayName(Gesture::left), "swipe LEFT");
    EXPECT_EQ(displayName(Gesture::right), "swipe RIGHT");
    EXPECT_FALSE(fromString<Gesture>("Up"));
}

} // namespace
} // namespace fw
