#include "app/icons/StatusIcon.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace fw {
namespace {

// At four pixels a point, so that a point's centre pixel is clear of the outlines' antialiasing.
constexpr double ratio = 4;

int alphaAt(const QImage& image, double x, double yFromBottom) {
    return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>((18 - yFromBottom) * ratio))
        .alpha();
}

TEST(StatusIconTest, OnFillsTheInnerShapeOffOutlinesIt) {
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "on" : "off");
        const QImage image = StatusIcon::image(active, ratio);
        EXPECT_EQ(image.size(), QSize(72, 72));
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(18, 18));
        EXPECT_EQ(image.pixelColor(int(1.5 * ratio), int(9 * ratio)), QColor(Qt::black)); // outer outline
        EXPECT_EQ(alphaAt(image, 5, 9), 0);     // inside the frame, left of the inner shape
        EXPECT_EQ(alphaAt(image, 8.5, 9), 255); // the inner shape's left edge
        EXPECT_EQ(alphaAt(image, 11.5, 9), active ? 255 : 0);
        EXPECT_EQ(alphaAt(image, 17.5, 9), 0); // beside the frame
    }
}

TEST(StatusIconTest, TheTrayIconIsTheTemplateInThePanelsColourAtTwoResolutions) {
    const QIcon icon = StatusIcon::icon(true, QColor(200, 10, 10));
    EXPECT_TRUE(icon.isMask());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(18, 18), QSize(36, 36)}));
    const QImage image = icon.pixmap(QSize(18, 18), 2.0).toImage();
    ASSERT_EQ(image.size(), QSize(36, 36));
    EXPECT_EQ(image.pixelColor(23, 18), QColor(200, 10, 10));
}

TEST(StatusIconTest, SnapshotOfBothStatesOnLightAndDarkPanels) {
    QImage sheet(4 * 72 + 5 * 8, 72 + 16, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.fillRect(QRect(sheet.width() / 2, 0, sheet.width() / 2, sheet.height()), QColor(40, 40, 40));
    int x = 8;
    for (const QColor& panelText : {QColor(Qt::black), QColor(Qt::white)}) {
        for (const bool active : {true, false}) {
            painter.drawPixmap(x, 8,
                               StatusIcon::icon(active, panelText).pixmap(QSize(18, 18), 2.0).scaled(72, 72));
            x += 72 + 8;
        }
    }
    painter.end();
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    EXPECT_TRUE(sheet.save(FW_UI_SNAPSHOTS_DIR "/status-icon.png"));
}

} // namespace
} // namespace fw
