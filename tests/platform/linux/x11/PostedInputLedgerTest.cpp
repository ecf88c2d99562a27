#include "platform/linux/x11/PostedInputLedger.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace fw {
namespace {

// A modifier the poster let go around a posted key, and the person letting go of it at each point the tap can
// see that happen: before the poster takes it back, after that but before its press shows, or after.
TEST(PostedInputLedgerTest, AModifierSetAsideIsPressedAgainOnlyForAPersonStillHoldingIt) {
    struct Case {
        const char* label;
        std::vector<std::string> steps; // "let go" by the person, "take back" by the poster, "pressed" shown
        bool pressedAgain;              // what the poster's take back answered
        bool letGoAgain;                // what the shown press answered
    };
    const Case cases[] = {
        {"held throughout", {"take back", "pressed"}, true, false},
        {"let go while set aside", {"let go", "take back"}, false, false},
        {"let go as it is pressed again", {"take back", "let go", "pressed"}, true, true},
        {"let go once pressed again", {"take back", "pressed", "let go"}, true, false},
    };
    constexpr std::uint32_t control = 37;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PostedInputLedger ledger;
        ledger.setAside(control);
        bool pressedAgain = false;
        bool letGoAgain = false;
        for (const auto& step : c.steps) {
            if (step == "let go") {
                ledger.letGo(control);
            } else if (step == "take back") {
                pressedAgain = ledger.takeAside(control);
            } else {
                letGoAgain = ledger.pressedAgain(control);
            }
        }
        EXPECT_EQ(pressedAgain, c.pressedAgain);
        EXPECT_EQ(letGoAgain, c.letGoAgain);
        EXPECT_FALSE(ledger.takeAside(control)) << "nothing is left over";
    }
}

// The modifiers let go around a posted key wait for the tap to read that key's release, which brings back
// those the person still holds; the poster posting again first takes them back as still set aside.
TEST(PostedInputLedgerTest, KeysWaitingForAPostedReleaseComeBackOnlyWhileHeld) {
    struct Case {
        const char* label;
        std::vector<std::string> steps; // "let go" by the person, "posted again" by the poster
        std::vector<std::uint32_t> pressedByTap;
        std::vector<std::uint32_t> keptByPoster;
    };
    constexpr std::uint32_t control = 37, shift = 50, p = 33;
    const Case cases[] = {
        {"both held", {}, {control, shift}, {}},
        {"Control let go before the release is read", {"let go"}, {shift}, {}},
        {"posted again before the release is read", {"posted again"}, {}, {control, shift}},
        {"let go, then posted again", {"let go", "posted again"}, {}, {shift}},
    };
    const auto codes = [](const std::vector<HeldKey>& keys) {
        std::vector<std::uint32_t> codes;
        for (const HeldKey& key : keys) {
            codes.push_back(key.keycode);
        }
        return codes;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PostedInputLedger ledger;
        ledger.setAside(control);
        ledger.setAside(shift);
        ledger.pressAgainAfter(p, {{{control, {}}, {shift, {}}}, 7});
        std::vector<std::uint32_t> kept;
        for (const auto& step : c.steps) {
            if (step == "let go") {
                ledger.letGo(control);
            } else {
                kept = codes(ledger.takeWaiting());
            }
        }
        const auto waiting = ledger.takeWaitingFor(p);
        EXPECT_EQ(codes(waiting.keys), c.pressedByTap);
        EXPECT_EQ(kept, c.keptByPoster);
        for (const std::uint32_t key : c.pressedByTap) {
            EXPECT_EQ(waiting.marker, 7);
            ledger.letGo(key);
            EXPECT_TRUE(ledger.pressedAgain(key)) << "let go as it is pressed again, it is let go again";
        }
        for (const std::uint32_t key : c.keptByPoster) {
            EXPECT_TRUE(ledger.takeAside(key)) << "still set aside";
        }
        EXPECT_TRUE(ledger.takeWaiting().empty()) << "nothing is left over";
    }
}

// The poster waits out another program's grab until every key that began one is up; a wait that runs out
// forgets them, so that the posts after it go on at once.
TEST(PostedInputLedgerTest, AnotherProgramsGrabIsWaitedOutUntilItsKeysAreUp) {
    struct Case {
        const char* label;
        std::vector<std::uint32_t> began; // the keys whose presses began another program's grab
        std::vector<std::uint32_t> up;    // the keys that went up then
        bool over;                        // what a wait that cannot last answers
    };
    constexpr std::uint32_t f4 = 70, t = 28, alt = 64;
    const Case cases[] = {
        {"no grab", {}, {}, true},
        {"its key up", {f4}, {f4}, true},
        {"only its modifier up", {f4}, {alt}, false},
        {"one of two keys up", {f4, t}, {t}, false},
        {"both keys up", {f4, t}, {t, f4}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PostedInputLedger ledger;
        for (const std::uint32_t key : c.began) {
            ledger.othersGrabBegan(key);
        }
        for (const std::uint32_t key : c.up) {
            ledger.keyUp(key);
        }
        EXPECT_EQ(ledger.waitOutOthersGrab(std::chrono::milliseconds(0)), c.over);
        EXPECT_TRUE(ledger.waitOutOthersGrab(std::chrono::milliseconds(0))) << "forgotten once waited out";
    }
}

// The tap tells of the key going up from its own thread while the poster waits.
TEST(PostedInputLedgerTest, AWaitForAnotherProgramsGrabEndsWhenTheTapSeesItsKeyUp) {
    PostedInputLedger ledger;
    constexpr std::uint32_t f4 = 70;
    ledger.othersGrabBegan(f4);
    std::thread tap([&] { ledger.keyUp(f4); });
    EXPECT_TRUE(ledger.waitOutOthersGrab(std::chrono::seconds(20)));
    tap.join();
}

} // namespace
} // namespace fw
