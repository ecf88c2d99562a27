/*
 * Checks that decodeEdid turns a well-formed EDID block built by edidBytes into its manufacturer,
 * product and serial numbers plus an optional product name, and turns malformed bytes into
 * nothing.
 */
#include "platform/linux/x11/Edid.h"

#include "support/EdidBytes.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(EdidTest, DecodesTheNumbersProfilesStoreAndTheProductName) {
    // "DEL" = 4, 5, 12 → 0x10AC, the number the manufacturer id is known by.
    const auto identity = decodeEdid(edidBytes("DEL", 0xA0C2, 0x4C4A3153, "DELL U2720Q"));
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->hardware, (DisplayHardware{0x10AC, 0xA0C2, 0x4C4A3153}));
    EXPECT_EQ(identity->name, "DELL U2720Q");

    // A 14-character name comes back cut to its first 13 characters.
    EXPECT_EQ(decodeEdid(edidBytes("APP", 0xAE31, 0, "Thirteen chars"))->name, "Thirteen char");
    EXPECT_EQ(decodeEdid(edidBytes("APP", 1, 2))->name, std::nullopt);
    // "APP" is 1, 16, 16 packed five bits each: 1·1024 + 16·32 + 16 = 0x0610.
    EXPECT_EQ(decodeEdid(edidBytes("APP", 1, 2))->hardware, (DisplayHardware{0x0610, 1, 2}));

    auto withExtension = edidBytes("GSM", 7, 8);
    withExtension.resize(256, 0x55); // an extension block does not change the base block's numbers
    EXPECT_EQ(decodeEdid(withExtension)->hardware, (DisplayHardware{0x1E6D, 7, 8}));
}

TEST(EdidTest, BytesThatAreNoEdidDecodeToNothing) {
    const auto good = edidBytes("DEL", 1, 2, "Name");
    auto shortened = good;
    // One byte short of a full 128-byte block.
    shortened.resize(127);
    auto badHeader = good;
    // Only the header check can reject this block.
    badHeader[0] = 1;
    badHeader[127] = static_cast<std::uint8_t>(badHeader[127] - 1); // checksum still right
    auto badChecksum = good;
    // The header stays intact, but the sum no longer matches.
    badChecksum[12] ^= 1;
    for (const auto* bytes : {&shortened, &badHeader, &badChecksum}) {
        EXPECT_EQ(decodeEdid(*bytes), std::nullopt);
    }
    EXPECT_EQ(decodeEdid({}), std::nullopt);
}

} // namespace
} // namespace fw
