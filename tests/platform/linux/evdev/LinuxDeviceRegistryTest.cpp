#include "platform/linux/evdev/LinuxDeviceRegistry.h"

#include "support/UmockdevTestbed.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

namespace fw {
namespace {

const std::string fixtures = std::string(FW_FIXTURES_DIR) + "/evdev/";

TEST(LinuxDeviceRegistryTest, AnEventNodesDeviceIsDescribedFromItsParents) {
    FW_INSIDE_UMOCKDEV();
    fw::testing::UmockdevTestbed bed;
    for (const char* device : {"touchpad.umockdev", "magic-mouse.umockdev", "keyboard.umockdev"}) {
        bed.addFromFile(fixtures + device);
    }
    LinuxDeviceRegistry registry;
    struct Case {
        std::uint64_t id;
        std::optional<RegistryDeviceProperties> properties;
    };
    const Case cases[] = {
        // The serial number is the USB device's, two parents up; the name is the input device's.
        {makedev(13, 71), RegistryDeviceProperties{0x05ac, 0x0265, "FXT-0042", "Fixture Touchpad"}},
        // A Bluetooth device's unique id serves as its serial number.
        {makedev(13, 72),
         RegistryDeviceProperties{0x05ac, 0x0269, "a4:83:e7:00:00:01", "Fixture Magic Mouse"}},
        {makedev(13, 67),
         RegistryDeviceProperties{0x0001, 0x0001, std::nullopt, "AT Translated Set 2 keyboard"}},
        {makedev(13, 99), std::nullopt}, // no such device (any more)
        {0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(registry.properties(c.id), c.properties);
    }
    EXPECT_EQ(LinuxDeviceRegistry::registryID("/dev/input/event7"), makedev(13, 71));
    EXPECT_EQ(LinuxDeviceRegistry::registryID("/dev/input/event99"), 0u);
}

} // namespace
} // namespace fw
