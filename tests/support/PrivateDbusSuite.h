#pragma once

#include "support/PrivateDbusSession.h"

#include <gtest/gtest.h>
#include <memory>

namespace fw {

// A test suite that shares one private D-Bus session bus, started before its first test; each test is
// skipped, with a message, where the bus's tools are not installed:
//
//     class BusServiceTest : public PrivateDbusSuite<BusServiceTest> {
//     protected:
//         void SetUpWithBus() override { service = BusService::start(log, bus->address()); }
//     };
//
// A suite's own preparations that need the bus go in SetUpWithBus, which runs only once it is up.
template <typename Suite> class PrivateDbusSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bus = PrivateDbusSession::startIfInstalled(); }
    static void TearDownTestSuite() { bus.reset(); }

    void SetUp() override {
        if (!bus) {
            GTEST_SKIP() << PrivateDbusSession::missingTools();
        }
        ASSERT_EQ(bus->failure(), "");
        SetUpWithBus();
    }
    virtual void SetUpWithBus() {}

    static inline std::unique_ptr<PrivateDbusSession> bus;
};

} // namespace fw
