#include "editor/views/CaptureRowLayout.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace fw {
namespace {

// A value 120 wide and a button 60 wide: side by side they need 120 + 8 + 60 = 188.
struct Row {
    QWidget host;
    QWidget* value = new QWidget(&host);
    QWidget* button = new QWidget(&host);
    CaptureRowLayout* layout = new CaptureRowLayout(value, button);

    Row() {
        value->setFixedSize(120, 20);
        button->setFixedSize(60, 24);
        host.setLayout(layout);
        host.show();
    }
    void resize(int width) {
        host.resize(width, host.sizeHint().height());
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
        }
        host.resize(width, host.sizeHint().height());
    }
};

TEST(CaptureRowLayoutTest, TheButtonGoesUnderTheValueOnlyWhereBothDoNotFitSideBySide) {
    struct Case {
        int width;
        bool stacked;
        QPoint button;
        int height;
    };
    const Case cases[] = {
        {400, false, {128, 0}, 24},
        {188, false, {128, 0}, 24},
        {187, true, {0, 24}, 48},
        {120, true, {0, 24}, 48},
    };
    Row row;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        row.resize(c.width);
        EXPECT_EQ(row.layout->stacked(), c.stacked);
        EXPECT_EQ(row.button->pos(), c.button);
        EXPECT_EQ(row.value->x(), 0);
        EXPECT_EQ(row.host.sizeHint().height(), c.height) << "the card makes room for the second line";
    }
    // The row never asks for more width than its wider half: that is what keeps a long value from
    // widening its card.
    EXPECT_EQ(row.host.minimumSizeHint().width(), 120);
    EXPECT_EQ(row.host.sizeHint().width(), 188);
}

} // namespace
} // namespace fw
