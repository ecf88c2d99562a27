#include "ui/MenuBarScreen.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <gtest/gtest.h>

namespace fw {
namespace {

// A window is centred on the usable area, but one taller or wider than the area keeps the top and left
// of its frame, its title bar, on the screen.
TEST(MenuBarScreen, AWindowIsCentredButItsTitleBarStaysOnTheScreen) {
    const QRect usable(0, 0, 1024, 600);
    struct Case {
        const char* situation;
        QSize size;
        QPoint above, expected;
    };
    const Case cases[] = {
        {"fits, framed", {480, 500}, {}, {272, 50}},
        {"fits, not yet framed", {480, 500}, {8, 40}, {272, 50}},
        {"exactly as tall as the area", {480, 600}, {}, {272, 0}},
        {"one taller than the area", {480, 601}, {}, {272, 0}},
        {"taller, framed", {480, 680}, {}, {272, 0}},
        {"taller, not yet framed: room for the title bar", {480, 631}, {8, 40}, {272, 40}},
        {"wider and taller than the area", {1100, 700}, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        EXPECT_EQ(centredPlace(usable, usable, c.size, c.above), c.expected);
    }
    // A panel above the usable area is not covered either.
    const QRect underPanel(0, 30, 1024, 570);
    EXPECT_EQ(centredPlace(underPanel, underPanel, {480, 631}, {}), QPoint(272, 30));
}

// A question about a window stands over that window's middle, but never leaves the screen for it.
TEST(MenuBarScreen, AWindowOverAnotherStandsOverItsMiddleAndOnTheScreen) {
    const QRect usable(0, 0, 1366, 744);
    const QSize question(460, 150);
    struct Case {
        const char* situation;
        QRect over;
        QPoint above, expected;
    };
    const Case cases[] = {
        {"over the left half", {0, 0, 600, 700}, {}, {70, 275}},
        {"not yet framed: the same place for the window itself", {0, 0, 600, 700}, {8, 40}, {70, 275}},
        {"over a window reaching past the right edge", {1100, 100, 600, 300}, {}, {906, 175}},
        {"exactly at the right edge", {906, 0, 460, 150}, {}, {906, 0}},
        {"one past the right edge", {907, 0, 460, 150}, {}, {906, 0}},
        {"over a window below the bottom", {300, 700, 400, 300}, {}, {270, 594}},
        {"over a window above and left of the screen", {-500, -400, 400, 300}, {8, 40}, {8, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        EXPECT_EQ(centredPlace(usable, c.over, question, c.above), c.expected);
    }
}

} // namespace
} // namespace fw
