#include "platform/linux/x11/PostedInputLedger.h"

#include <gtest/gtest.h>
#include <string>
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

} // namespace
} // namespace fw
