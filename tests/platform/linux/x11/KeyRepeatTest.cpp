/*
 * Checks that KeyRepeat::load reads the X server's autorepeat delay, interval and per-key repeat
 * flags as xset changes them, and that it falls back to a default pace, with every key repeating,
 * when no server answers.
 */
#include "platform/linux/x11/KeyRepeat.h"

#include "support/PrivateXServer.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace std::chrono_literals;

class KeyRepeatTest : public XServerSuite<KeyRepeatTest> {
public:
    static XServerOptions serverOptions() { return {.screens = {{0, 0, 800, 600}}}; }
};

TEST_F(KeyRepeatTest, ReadsThePaceAndTheKeysThatRepeatAsTheServerKeepsThem) {
    const auto fresh = KeyRepeat::load(server->display());
    EXPECT_EQ(fresh.delay, 660ms);
    EXPECT_EQ(fresh.interval, 40ms);
    EXPECT_TRUE(fresh.repeats(56));

    // xset takes the rate as repeats per second, so 50 reads back as a 20 ms interval; -r 56 turns
    // repeat off for keycode 56 alone.
    ASSERT_EQ(server->run({"xset", "r", "rate", "250", "50", "-r", "56"}), 0);
    const auto changed = KeyRepeat::load(server->display());
    EXPECT_EQ(changed.delay, 250ms);
    EXPECT_EQ(changed.interval, 20ms);
    EXPECT_FALSE(changed.repeats(56)) << "B no longer repeats";
    EXPECT_TRUE(changed.repeats(54));

    ASSERT_EQ(server->run({"xset", "-r"}), 0);
    EXPECT_FALSE(KeyRepeat::load(server->display()).repeats(54)) << "no key repeats";
    // Turns repeat back on, leaving the server as the test found it.
    ASSERT_EQ(server->run({"xset", "r"}), 0);
}

TEST_F(KeyRepeatTest, WithoutAServerEveryKeyRepeatsAtTheDefaultPace) {
    const auto none = KeyRepeat::load(":999999");
    EXPECT_EQ(none.delay, 660ms);
    EXPECT_TRUE(none.repeats(56));
}

} // namespace
} // namespace fw
