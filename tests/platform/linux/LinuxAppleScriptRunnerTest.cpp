/*
 * Checks that LinuxAppleScriptRunner refuses to compile any script and logs its warning only for
 * the first refusal.
 */
#include "platform/linux/LinuxAppleScriptRunner.h"

#include <chrono>
#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(LinuxAppleScriptRunner, MakesNoScriptAndSaysSoOnce) {
    EventLog log(std::nullopt, [] { return std::chrono::system_clock::time_point(); });
    LinuxAppleScriptRunner runner(log);
    EXPECT_FALSE(runner.compile("beep").has_value());
    EXPECT_FALSE(runner.compile("beep").has_value());
    // The snapshot holds every line written so far, so a size of one proves the second refusal was
    // silent.
    const auto lines = log.snapshot();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find("WARNING: AppleScript is not available on Linux"), std::string::npos);
}

} // namespace
} // namespace fw
