#include "profiles/Gesture.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace fw {
namespace {

TEST(Gesture, DisplayNameSpellsTheDirectionInCapitals) {
    EXPECT_EQ(displayName(Gesture::up), "swipe UP");
    EXPECT_EQ(displayName(Gesture::down), "swipe DOWN");
    EXPECT_EQ(displayName(Gesture::left), "swipe LEFT");
    EXPECT_EQ(displayName(Gesture::right), "swipe RIGHT");
    EXPECT_FALSE(fromString<Gesture>("Up"));
}

// The application runs under the user's locale; a Turkish one has no single-byte capital of "i".
TEST(Gesture, DisplayNameIgnoresTheLocale) {
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "tr_TR.UTF-8")) {
        GTEST_SKIP() << "no Turkish locale installed";
    }
    const std::string name = displayName(Gesture::right);
    std::setlocale(LC_CTYPE, saved.c_str());
    EXPECT_EQ(name, "swipe RIGHT");
}

} // namespace
} // namespace fw
