/*
 * Checks that Uuid::random yields distinct version-4 ids printed in upper case. It also checks
 * that a Uuid copies, compares, orders and hashes as a plain value.
 */
#include "base/Uuid.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <unordered_set>

namespace fw {
namespace {

TEST(Uuid, RandomIdsAreVersionFourInUpperCase) {
    // The fixed 4 marks version 4, and the first digit of the fourth group is limited to 8, 9, A
    // or B.
    const std::regex standard("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::unordered_set<Uuid> seen;
    std::set<std::string> texts;
    for (int i = 0; i < 1000; ++i) {
        const Uuid id = Uuid::random();
        EXPECT_TRUE(std::regex_match(id.toString(), standard)) << id.toString();
        seen.insert(id);
        texts.insert(id.toString());
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(texts.size(), 1000u);
}

TEST(Uuid, IsAValue) {
    EXPECT_EQ(Uuid().toString(), "00000000-0000-0000-0000-000000000000");
    const Uuid a = Uuid::random();
    const Uuid copy = a;
    EXPECT_EQ(copy, a);
    EXPECT_NE(Uuid::random(), a);
    EXPECT_LT(Uuid(), a);
    EXPECT_EQ(std::hash<Uuid>{}(copy), std::hash<Uuid>{}(a));
}

} // namespace
} // namespace fw
