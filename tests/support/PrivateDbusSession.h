#pragma once

#include "support/Subprocess.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// A private D-Bus session bus (dbus-daemon with a configuration of its own, listening in a temporary
// folder, allowing everything, the services it starts given a runtime folder of their own), for one test
// suite. While it lives, DBUS_SESSION_BUS_ADDRESS names it, so
// code under test that opens "the user's bus" reaches it; the previous value comes back in the destructor.
//
//     static void SetUpTestSuite() { bus = PrivateDbusSession::startIfInstalled(); }
//     void SetUp() override {
//         if (!bus) GTEST_SKIP() << PrivateDbusSession::missingTools();
//         ASSERT_EQ(bus->failure(), "");
//     }
class PrivateDbusSession {
public:
    // A session bus takes DBUS_SESSION_BUS_ADDRESS while it lives; a system bus stands in for the system's
    // own for a program started with its address, and leaves the test's environment alone.
    enum class Role { session, system };

    // What is not installed, as a sentence; empty when all is.
    static std::string missingTools();
    static std::unique_ptr<PrivateDbusSession>
    startIfInstalled(std::vector<std::filesystem::path> serviceDirs = {});

    // serviceDirs: folders of .service files the bus may start on demand (none by default: nothing of the
    // real desktop starts behind a test's back).
    explicit PrivateDbusSession(std::vector<std::filesystem::path> serviceDirs = {},
                                Role role = Role::session);
    ~PrivateDbusSession();
    PrivateDbusSession(const PrivateDbusSession&) = delete;
    PrivateDbusSession& operator=(const PrivateDbusSession&) = delete;

    // Why the bus did not come up; empty when all is well.
    const std::string& failure() const { return failure_; }
    // The bus address ("unix:path=/tmp/...,guid=...").
    const std::string& address() const { return address_; }

private:
    TemporaryFolder folder_;
    std::optional<Subprocess> daemon_;
    std::string address_;
    std::string failure_;
    bool takesSessionAddress_ = false;
    std::optional<std::string> previousAddress_;
};

} // namespace fw
