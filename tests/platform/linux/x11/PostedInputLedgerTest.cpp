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

// The poster waits out another program's grab until every key that began one is up, or the tap that saw
// its press went (a profile loaded again, the engine stopped) and no other saw it; a wait that runs out
// forgets them, so that the posts after it go on at once.
TEST(PostedInputLedgerTest, AnotherProgramsGrabIsWaitedOutUntilItsKeysAreUpOrItsTapsGone) {
    struct Mark {
        std::uint32_t key; // whose press began another program's grab
        int reader;        // the tap that saw it, by its number
    };
    struct Case {
        const char* label;
        std::vector<Mark> began;
        std::vector<std::uint32_t> up; // the keys that went up then
        std::vector<int> gone;         // the taps that went then
        bool over;                     // what a wait that cannot last answers
    };
    constexpr std::uint32_t f4 = 70, t = 28, alt = 64;
    const Case cases[] = {
        {"no grab", {}, {}, {}, true},
        {"its key up", {{f4, 1}}, {f4}, {}, true},
        {"only its modifier up", {{f4, 1}}, {alt}, {}, false},
        {"one of two keys up", {{f4, 1}, {t, 1}}, {t}, {}, false},
        {"both keys up", {{f4, 1}, {t, 1}}, {t, f4}, {}, true},
        {"its tap gone", {{f4, 1}}, {}, {1}, true},
        {"another tap gone", {{f4, 1}}, {}, {2}, false},
        {"the tap of one key gone", {{f4, 1}, {t, 2}}, {}, {1}, false},
        {"one of two taps that saw it gone", {{f4, 1}, {f4, 2}}, {}, {1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PostedInputLedger ledger;
        const std::vector<int> readers{ledger.addReader(), ledger.addReader()};
        for (const Mark& mark : c.began) {
            ledger.othersGrabBegan(mark.key, readers.at(mark.reader - 1));
        }
        for (const std::uint32_t key : c.up) {
            ledger.keyUp(key);
        }
        for (const int reader : c.gone) {
            ledger.removeReader(readers.at(reader - 1));
        }
        EXPECT_EQ(ledger.waitOutOthersGrab(std::chrono::milliseconds(0)), c.over);
        EXPECT_TRUE(ledger.waitOutOthersGrab(std::chrono::milliseconds(0))) << "forgotten once waited out";
    }
}

// The tap tells of the key going up, or goes, from its own thread while the poster waits.
TEST(PostedInputLedgerTest, AWaitForAnotherProgramsGrabEndsWhenTheTapSeesItsKeyUpOrGoes) {
    for (const bool goes : {false, true}) {
        SCOPED_TRACE(goes ? "the tap goes" : "the key goes up");
        PostedInputLedger ledger;
        constexpr std::uint32_t f4 = 70;
        const int reader = ledger.addReader();
        ledger.othersGrabBegan(f4, reader);
        std::thread tap([&] { goes ? ledger.removeReader(reader) : ledger.keyUp(f4); });
        EXPECT_TRUE(ledger.waitOutOthersGrab(std::chrono::seconds(20)));
        tap.join();
    }
}

} // namespace
} // namespace fw
