#include "platform/linux/wayland/gnome/MutterDisplayConfig.h"

#include "support/HeadlessMutter.h"
#include "support/LogMessages.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(MutterMonitorHardwareTest, NumbersAreTakenOnlyWhereMutterWroteNumbers) {
    struct Case {
        MutterMonitor monitor;
        DisplayHardware hardware;
    };
    const Case cases[] = {
        // No product name or serial text in the EDID: mutter writes the numbers.
        {{"DP-1", "DEL", "0xa0c4", "0x4c4b4c43", ""}, {0x10ac, 0xa0c4, 0x4c4b4c43}},
        {{"DP-1", "DEL", "DELL U2415", "7MT0186S2ALL", ""}, {0x10ac, 0, 0}},
        {{"eDP-1", "AUO", "0x0000", "0x00000000", ""}, {0x06af, 0, 0}},
        {{"eDP-1", "ZZZ", "0xffff", "0xffffffff", ""}, {0x6b5a, 0xffff, 0xffffffff}},
        // No manufacturer id, and numbers that are not whole or do not fit.
        {{"Meta-0", "MetaVendor", "MetaVirtualMonitor", "0x01", ""}, {0, 0, 1}},
        {{"DP-2", "del", "0x", "0x1ffffffff", ""}, {0, 0, 0}},
        {{"DP-3", "D3L", "0x12g4", "12", ""}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monitor.vendor + " " + c.monitor.product + " " + c.monitor.serial);
        EXPECT_EQ(hardwareOf(c.monitor), c.hardware);
    }
}

class MutterDisplayConfigTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mutter = HeadlessMutter::startIfInstalled({"1280x800", "1024x768"}); }
    static void TearDownTestSuite() { mutter.reset(); }
    void SetUp() override {
        if (!mutter) {
            GTEST_SKIP() << HeadlessMutter::missingTools();
        }
        ASSERT_EQ(mutter->failure(), "");
    }

    static inline std::unique_ptr<HeadlessMutter> mutter;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
};

TEST_F(MutterDisplayConfigTest, EveryMonitorIsReadWithItsIdentity) {
    MutterDisplayConfig config(mutter->sessionBus());
    const auto monitors = config.monitors();
    ASSERT_TRUE(monitors) << monitors.error();
    EXPECT_EQ(*monitors, (std::vector<MutterMonitor>{
                             {"Meta-0", "MetaVendor", "MetaVirtualMonitor", "0x00", "MetaVendor"},
                             {"Meta-1", "MetaVendor", "MetaVirtualMonitor", "0x01", "MetaVendor"}}));
    EXPECT_EQ(mutterMonitorIdentities(log, mutter->sessionBus())(),
              (std::map<std::string, MonitorIdentity>{{"Meta-0", {{0, 0, 0}, "MetaVendor"}},
                                                      {"Meta-1", {{0, 0, 1}, "MetaVendor"}}}));
    EXPECT_TRUE(logMessages(log).empty());
}

TEST_F(MutterDisplayConfigTest, ABusWithoutMutterSaysSoOnce) {
    PrivateDbusSession empty;
    ASSERT_EQ(empty.failure(), "");
    const auto monitors = MutterDisplayConfig(empty.address()).monitors();
    ASSERT_FALSE(monitors);
    EXPECT_NE(monitors.error().find("org.gnome.Mutter.DisplayConfig"), std::string::npos) << monitors.error();

    const auto identities = mutterMonitorIdentities(log, empty.address());
    EXPECT_TRUE(identities().empty());
    EXPECT_TRUE(identities().empty());
    EXPECT_EQ(logMessages(log),
              (std::vector<std::string>{"Displays: GNOME's display configuration does not "
                                        "answer, so a display whose EDID cannot be read has "
                                        "no identity"}));
}

} // namespace
} // namespace fw
