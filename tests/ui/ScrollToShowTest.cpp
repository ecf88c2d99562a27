/*
 * Checks scrolledToShow, which takes a view's offset and length and a span's start and length, and
 * returns the offset that brings the span into view while moving as little as possible.
 */
#include "ui/ScrollToShow.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// A view 200 long, scrolled to 100: it shows 100 to 300.
TEST(ScrollToShowTest, TheViewMovesOnlyAsFarAsTheSpanNeeds) {
    struct Case {
        const char* what;
        int start, length;
        int offset; // where the view goes
    };
    const Case cases[] = {
        {"shown whole: stays", 150, 100, 100},
        {"ends exactly at the view's end: stays", 200, 100, 100},
        {"ends one past it: one further", 201, 100, 101},
        {"starts exactly at the view's start: stays", 100, 100, 100},
        {"starts one before it: one back", 99, 100, 99},
        {"above the view: its start at the top", 0, 40, 0},
        {"below the view: its end at the bottom", 500, 40, 340},
        {"as long as the view, shown: stays", 100, 200, 100},
        {"as long as the view, one off: moves to it", 101, 200, 101},
        {"longer and filling the view: stays", 0, 600, 100},
        {"longer, starting inside the view: its start at the top", 150, 600, 150},
        {"longer, ending inside the view: its end at the bottom", -400, 650, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Offset 100 and length 200 throughout. For example, a span at 500 of length 40 ends at
        // 540, so the view moves to 540 - 200 = 340. A span from -400 of length 650 ends at 250,
        // inside the view, and being longer puts that end at the bottom: 50.
        EXPECT_EQ(scrolledToShow(100, 200, c.start, c.length), c.offset);
    }
}

} // namespace
} // namespace fw
