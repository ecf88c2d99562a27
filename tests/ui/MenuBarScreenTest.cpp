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
        EXPECT_EQ(centredPlace(usable, c.size, c.above), c.expected);
    }
    // A panel above the usable area is not covered either.
    EXPECT_EQ(centredPlace(QRect(0, 30, 1024, 570), {480, 631}, {}), QPoint(272, 30));
}

} // namespace
} // namespace fw
