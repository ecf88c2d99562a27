#include "ui/MenuBarScreen.h"

#include "ui/WindowFrame.h"

#include <QDialog>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>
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

// A window keeps its height where it fits with its frame; on a shorter screen it takes the room left, down to
// what its contents need.
TEST(MenuBarScreen, AWindowTooTallForTheScreenGivesUpHeightAsFarAsItsContentsLet) {
    struct Case {
        const char* situation;
        int height, least, expected;
    };
    // A usable area 600 high under a title bar 37 high leaves 563.
    const Case cases[] = {
        {"fits", 500, 100, 500},
        {"exactly fits", 563, 100, 563},
        {"one too tall", 564, 100, 563},
        {"the key sequence's sheet on a 1024x600 screen", 600, 180, 563},
        {"its contents need more than the room", 600, 580, 580},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        EXPECT_EQ(fittedHeight(c.height, c.least, 600, 37), c.expected);
    }
}

// A sheet of a fixed size opened over its window on a screen too short for it with a title bar: its height
// shrinks to the room left, and the buttons at its bottom stay on the screen.
TEST(MenuBarScreen, ASheetOpenedOnAShortScreenKeepsItsButtonsOnTheScreen) {
    QWidget host;
    host.resize(600, 400);
    QDialog sheet(&host);
    auto* stack = new QVBoxLayout(&sheet);
    stack->addWidget(new QScrollArea, 1);
    auto* button = new QPushButton(QStringLiteral("Save"));
    stack->addWidget(button);
    // As tall as the screen, as the key sequence's sheet is on a 1024×600 one.
    const QRect usable = host.screen()->availableGeometry();
    sheet.setFixedSize(540, usable.height());

    openCentredOver(sheet, host);
    EXPECT_EQ(sheet.height(), usable.height() - windowFrameAllowance.height());
    EXPECT_EQ(sheet.width(), 540);
    const QRect onScreen(sheet.mapToGlobal(button->geometry().topLeft()), button->size());
    EXPECT_TRUE(usable.contains(onScreen)) << "the Save button lies at " << onScreen.y() << " to "
                                           << onScreen.bottom() << ", the screen ends at " << usable.bottom();
    sheet.close();
}

} // namespace
} // namespace fw
