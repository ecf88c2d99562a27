#include "app/icons/StatusIcon.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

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

// A picture for a person to look at, checked as it was saved: each state in the panel's text colour on a
// light and on a dark panel, 72 pixels a side (four pixels a point).
TEST(StatusIconTest, SnapshotOfBothStatesOnLightAndDarkPanels) {
    constexpr int side = 72;
    constexpr int gap = 8;
    const QColor darkPanel(40, 40, 40);
    QImage sheet(4 * side + 5 * gap, side + 2 * gap, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.fillRect(QRect(sheet.width() / 2, 0, sheet.width() / 2, sheet.height()), darkPanel);
    struct Placed {
        QColor panel;
        QColor text;
        bool active;
        int x;
    };
    std::vector<Placed> placed;
    int x = gap;
    for (const auto& [panel, text] :
         {std::pair{QColor(Qt::white), QColor(Qt::black)}, std::pair{darkPanel, QColor(Qt::white)}}) {
        for (const bool active : {true, false}) {
            QPixmap pixmap = StatusIcon::icon(active, text).pixmap(QSize(18, 18), 2.0).scaled(side, side);
            pixmap.setDevicePixelRatio(1); // one pixel of the sheet per pixel of the enlarged icon
            painter.drawPixmap(x, gap, pixmap);
            placed.push_back({panel, text, active, x});
            x += side + gap;
        }
    }
    painter.end();
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    const QString path = FW_UI_SNAPSHOTS_DIR "/status-icon.png";
    ASSERT_TRUE(sheet.save(path));

    const QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(4 * side + 5 * gap, side + 2 * gap));
    // Points of the 18-point icon, from its left edge and from its bottom.
    const auto at = [&](const Placed& icon, double pointX, double pointYFromBottom) {
        return saved.pixelColor(icon.x + static_cast<int>(pointX * ratio),
                                gap + static_cast<int>((18 - pointYFromBottom) * ratio));
    };
    for (const Placed& icon : placed) {
        SCOPED_TRACE(::testing::Message() << (icon.active ? "on" : "off") << " at " << icon.x);
        EXPECT_EQ(at(icon, 1.5, 9), icon.text); // the outer outline
        EXPECT_EQ(at(icon, 5, 9), icon.panel);  // inside the frame, left of the inner shape
        EXPECT_EQ(at(icon, 8.5, 9), icon.text); // the inner shape's left edge
        EXPECT_EQ(at(icon, 11.5, 9), icon.active ? icon.text : icon.panel);
        EXPECT_EQ(at(icon, 17.9, 9), icon.panel); // beside the frame
    }
}

} // namespace
} // namespace fw
