/*
 * Tests DeviceIdentity::resolve, which turns registry properties into a device reference only when
 * more than a bare product id is known. It also tests SenderIdentityCache, which turns a sender id
 * into a match key by asking a fake registry. Successful lookups are remembered up to 64, oldest
 * first out, while failures are asked again each time. lookups counts the registry queries the
 * fake journal saw.
 */
#include "engine/SenderIdentityCache.h"

#include "engine/DeviceIdentity.h"
#include "platform/fake/FakeDeviceRegistry.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(DeviceIdentity, AProductIdAloneIdentifiesNothing) {
    // A product id alone, or nothing at all, resolves to no identity, while a product name alone
    // does resolve.
    EXPECT_EQ(DeviceIdentity::resolve(RegistryDeviceProperties{.productID = 613}), std::nullopt);
    EXPECT_EQ(DeviceIdentity::resolve(RegistryDeviceProperties{}), std::nullopt);
    const RegistryDeviceProperties full{1452, 613, "C02XK1", "Magic Trackpad"};
    EXPECT_EQ(DeviceIdentity::resolve(full), (InputDeviceRef{1452, 613, "C02XK1", "Magic Trackpad"}));
    EXPECT_EQ(DeviceIdentity::resolve(RegistryDeviceProperties{.product = "Keyboard"}),
              (InputDeviceRef{std::nullopt, std::nullopt, std::nullopt, "Keyboard"}));
}

class SenderIdentityCacheTest : public ::testing::Test {
protected:
    FakeJournal journal;
    FakeDeviceRegistry registry{journal};
    SenderIdentityCache cache{registry};

    std::size_t lookups() const { return journal.entries("registry.properties").size(); }
};

TEST_F(SenderIdentityCacheTest, ResolvesOnceAndRemembers) {
    registry.add(7, {1452, 613, "C02XK1", "Magic Trackpad"});
    EXPECT_EQ(cache.matchKey(7), "s:C02XK1"); // the serial number wins over ids and name
    EXPECT_EQ(cache.matchKey(7), "s:C02XK1");
    EXPECT_EQ(lookups(), 1u);
    // Sender 0 gives no key and never reaches the registry, since the lookup count stays at 1.
    EXPECT_EQ(cache.matchKey(0), std::nullopt);
    EXPECT_EQ(lookups(), 1u);
}

TEST_F(SenderIdentityCacheTest, FailedLookupsAreNotRemembered) {
    registry.add(8, {.productID = 613});
    EXPECT_EQ(cache.matchKey(8), std::nullopt);
    EXPECT_EQ(cache.matchKey(9), std::nullopt); // unplugged
    EXPECT_EQ(cache.matchKey(9), std::nullopt);
    // Id 8 resolves to nothing and id 9 is unknown. Each of the three calls queried the registry,
    // so no failure was cached.
    EXPECT_EQ(lookups(), 3u);
    registry.add(9, {.serialNumber = "K1"});
    EXPECT_EQ(cache.matchKey(9), "s:K1");
}

// After 65 ids are stored, the 65th evicts id 1. Reading id 2 at 456 did not protect it: the next
// store still evicts it, so age counts from when an id was stored, not when it was last read.
TEST_F(SenderIdentityCacheTest, TheOldestOfSixtyFourIsForgottenFirst) {
    for (std::uint64_t id = 1; id <= 66; ++id) {
        registry.add(id, {.serialNumber = "D" + std::to_string(id)});
    }
    for (std::uint64_t id = 1; id <= 65; ++id) {
        ASSERT_EQ(cache.matchKey(id), "s:D" + std::to_string(id));
    }
    journal.clear();
    EXPECT_EQ(cache.matchKey(65), "s:D65");
    EXPECT_EQ(cache.matchKey(2), "s:D2");
    EXPECT_EQ(lookups(), 0u);
    // The first id was evicted by the 65th; asking for it again evicts the then oldest, id 2.
    EXPECT_EQ(cache.matchKey(1), "s:D1");
    EXPECT_EQ(cache.matchKey(2), "s:D2");
    EXPECT_EQ(journal.entries(), (Journal{"registry.properties 1", "registry.properties 2"}));
}

} // namespace
} // namespace fw
