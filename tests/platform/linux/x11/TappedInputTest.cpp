#include "platform/linux/x11/TappedInput.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using Stamp = TappedInput::Stamp;

TEST(TappedInputTest, AReadCoversTheChangesUpToItsOwnInTheServersOrder) {
    struct Case {
        const char* what;
        std::optional<Stamp> read, seen;
        bool covers;
    };
    for (const auto& [what, read, seen, covers] : {
             Case{"no change either side", std::nullopt, std::nullopt, true},
             Case{"a change, nothing read after it", std::nullopt, Stamp{100, 1}, false},
             Case{"read after a change no tap saw", Stamp{100, 1}, std::nullopt, true},
             Case{"the same change", Stamp{100, 1}, Stamp{100, 1}, true},
             Case{"a second change in the same millisecond", Stamp{100, 1}, Stamp{100, 2}, false},
             Case{"read after both of one millisecond", Stamp{100, 2}, Stamp{100, 1}, true},
             Case{"a change a millisecond later", Stamp{100, 3}, Stamp{101, 1}, false},
             Case{"read a millisecond later", Stamp{101, 1}, Stamp{100, 3}, true},
             Case{"read just after the clock wrapped", Stamp{5, 1}, Stamp{0xfffffff0, 1}, true},
             Case{"a change just after the clock wrapped", Stamp{0xfffffff0, 1}, Stamp{5, 1}, false},
         }) {
        EXPECT_EQ(TappedInput::covers(read, seen), covers) << what;
    }
}

TEST(TappedInputTest, EachTapCountsItsOwnStreamAndTheLatestOfAnyCounts) {
    TappedInput changes;
    EXPECT_FALSE(changes.followed()); // no tap: no key can be ordered against a change

    const int first = changes.tapStarted();
    const int second = changes.tapStarted();
    EXPECT_TRUE(changes.followed());
    EXPECT_EQ(changes.latest(), std::nullopt);
    // Both taps read the same two changes of one millisecond; the second tap is behind by one.
    changes.seen(first, 100);
    changes.seen(second, 100);
    changes.seen(first, 100);
    EXPECT_EQ(changes.latest(), (Stamp{100, 2}));
    changes.seen(second, 100);
    EXPECT_EQ(changes.latest(), (Stamp{100, 2})); // one change, not a third
    changes.seen(second, 102);
    EXPECT_EQ(changes.latest(), (Stamp{102, 1}));

    changes.tapStopped(second);
    EXPECT_EQ(changes.latest(), (Stamp{100, 2}));
    changes.tapStopped(first);
    EXPECT_FALSE(changes.followed());
}

} // namespace
} // namespace fw
