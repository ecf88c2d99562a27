#pragma once

#include "support/PrivateDbusSession.h"
#include "support/Subprocess.h"
#include "support/TemporaryFolder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// A headless mutter (Wayland only, GNOME's compositor without the Shell) of a test suite's own, on a private
// session bus (DBUS_SESSION_BUS_ADDRESS names it while mutter lives), with a private home and runtime
// folder and one virtual monitor per size given ("1280x800"), laid out left to right. It offers what the
// Shell's mutter offers on the bus (remote desktop, display configuration).
//
//     static void SetUpTestSuite() { mutter = HeadlessMutter::startIfInstalled(); }
//     void SetUp() override {
//         if (!mutter) GTEST_SKIP() << HeadlessMutter::missingTools();
//         ASSERT_EQ(mutter->failure(), "");
//     }
class HeadlessMutter {
public:
    // What is not installed, as a sentence; empty when all is.
    static std::string missingTools();
    static std::unique_ptr<HeadlessMutter> startIfInstalled(std::vector<std::string> monitors = {"1280x800"});

    explicit HeadlessMutter(const std::vector<std::string>& monitors);

    // Why mutter is not ready; empty when all is well.
    const std::string& failure() const { return failure_; }
    const std::string& sessionBus() const { return bus_.address(); }
    // What a Wayland client of this mutter runs with (its display, GTK on Wayland, the session bus).
    EnvironmentOverrides clientEnvironment() const;

private:
    TemporaryFolder folder_;
    PrivateDbusSession bus_;
    std::optional<Subprocess> mutter_;
    std::string failure_;
};

} // namespace fw
