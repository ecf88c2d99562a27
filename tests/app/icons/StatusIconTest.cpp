#include "app/icons/StatusIcon.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <cstdlib>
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

TEST(StatusIconTest, TheTrayIconIsTheTemplateInInkOnAFilledFrameAtTwoResolutions) {
    const QIcon icon = StatusIcon::icon(true, QColor(200, 10, 10), QColor(10, 10, 200));
    EXPECT_TRUE(icon.isMask());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(18, 18), QSize(36, 36)}));
    const QImage image = icon.pixmap(QSize(18, 18), 2.0).toImage();
    ASSERT_EQ(image.size(), QSize(36, 36));
    EXPECT_EQ(image.pixelColor(23, 18), QColor(200, 10, 10)); // the inner shape
    EXPECT_EQ(image.pixelColor(10, 18), QColor(10, 10, 200)); // inside the frame, left of the inner shape
    EXPECT_EQ(image.pixelColor(35, 18).alpha(), 0);           // beside the frame
}

// A tray does not tell its icons the colour of its panel: in the colours of a light or of a dark desktop, the
// icon must stand out from panels of any shade (swaybar's and i3bar's are black, trayer's light).
TEST(StatusIconTest, ShowsOnLightAndDarkPanelsInTheColoursOfLightAndDarkDesktops) {
    struct Colours {
        const char* desktop;
        QColor ink, body;
    };
    const Colours desktops[] = {{"light", QColor(Qt::black), QColor(239, 239, 239)},
                                {"dark", QColor(Qt::white), QColor(43, 43, 43)}};
    for (const Colours& colours : desktops) {
        for (const QColor& panel : {QColor(Qt::black), QColor(128, 128, 128), QColor(Qt::white)}) {
            for (const bool active : {true, false}) {
                SCOPED_TRACE(::testing::Message()
                             << colours.desktop << " desktop, panel " << panel.name().toStdString()
                             << (active ? ", on" : ", off"));
                QImage shown(18, 18, QImage::Format_RGB32);
                shown.fill(panel);
                QPainter painter(&shown);
                painter.drawPixmap(0, 0, StatusIcon::icon(active, colours.ink, colours.body).pixmap(18, 18));
                painter.end();
                // Pixels a quarter of the scale of lightness away from the panel: what a person sees of the
                // icon.
                int standingOut = 0;
                for (int y = 0; y < shown.height(); ++y) {
                    for (int x = 0; x < shown.width(); ++x) {
                        standingOut += std::abs(shown.pixelColor(x, y).lightness() - panel.lightness()) >= 64;
                    }
                }
                EXPECT_GE(standingOut, 60) << "of 324 pixels";
            }
        }
    }
}

// A picture for a person to look at, checked as it was saved: each state in the colours of a light and of a
// dark desktop, on a light and on a dark panel, 72 pixels a side (four pixels a point).
TEST(StatusIconTest, SnapshotOfBothStatesOnLightAndDarkPanels) {
    constexpr int side = 72;
    constexpr int gap = 8;
    const QColor lightPanel(Qt::white);
    const QColor darkPanel(40, 40, 40);
    QImage sheet(8 * side + 9 * gap, side + 2 * gap, QImage::Format_ARGB32);
    sheet.fill(lightPanel);
    QPainter painter(&sheet);
    painter.fillRect(QRect(sheet.width() / 2, 0, sheet.width() / 2, sheet.height()), darkPanel);
    struct Placed {
        QColor panel;
        QColor ink;
        QColor body;
        bool active;
        int x;
    };
    std::vector<Placed> placed;
    int x = gap;
    for (const QColor& panel : {lightPanel, darkPanel}) {
        for (const auto& [ink, body] : {std::pair{QColor(Qt::black), QColor(239, 239, 239)},
                                        std::pair{QColor(Qt::white), QColor(43, 43, 43)}}) {
            for (const bool active : {true, false}) {
                QPixmap pixmap =
                    StatusIcon::icon(active, ink, body).pixmap(QSize(18, 18), 2.0).scaled(side, side);
                pixmap.setDevicePixelRatio(1); // one pixel of the sheet per pixel of the enlarged icon
                painter.drawPixmap(x, gap, pixmap);
                placed.push_back({panel, ink, body, active, x});
                x += side + gap;
            }
        }
    }
    painter.end();
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    const QString path = FW_UI_SNAPSHOTS_DIR "/status-icon.png";
    ASSERT_TRUE(sheet.save(path));

    const QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(8 * side + 9 * gap, side + 2 * gap));
    // Points of the 18-point icon, from its left edge and from its bottom.
    const auto at = [&](const Placed& icon, double pointX, double pointYFromBottom) {
        return saved.pixelColor(icon.x + static_cast<int>(pointX * ratio),
                                gap + static_cast<int>((18 - pointYFromBottom) * ratio));
    };
    for (const Placed& icon : placed) {
        SCOPED_TRACE(::testing::Message() << (icon.active ? "on" : "off") << " at " << icon.x);
        EXPECT_EQ(at(icon, 1.5, 9), icon.ink); // the outer outline
        EXPECT_EQ(at(icon, 5, 9), icon.body);  // inside the frame, left of the inner shape
        EXPECT_EQ(at(icon, 8.5, 9), icon.ink); // the inner shape's left edge
        EXPECT_EQ(at(icon, 11.5, 9), icon.active ? icon.ink : icon.body);
        EXPECT_EQ(at(icon, 17.9, 9), icon.panel); // beside the frame
    }
}

} // namespace
} // namespace fw
