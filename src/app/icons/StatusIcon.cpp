/*
 * Draws the status glyph from two fixed rounded shapes on an 18-point design grid. image() gives a
 * black template at one pixel ratio, and icon() gives a frame filled with body at ratios 1 and 2,
 * bundled as a mask icon. Both start from blank, switch the painter into design space and then
 * share drawShapes, which varies only whether the inner shape is filled or outlined.
 */
#include "app/icons/StatusIcon.h"

#include "app/icons/IconShapes.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace fw {

namespace {

constexpr double lineWidth = 1.1;
constexpr RoundedRect outerShape{1.5, 3.5, 15, 11, 2.5};
constexpr RoundedRect innerShape{8.5, 5, 6, 8, 3};

QImage blank(double devicePixelRatio) {
    // Rounded to whole pixels: a ratio of 1.5 gives 27 × 27. The ratio set next lets the painter
    // keep drawing in 18 points.
    const int pixels = static_cast<int>(std::lround(StatusIcon::points * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

void drawShapes(QPainter& painter, bool active, const QColor& colour) {
    strokeShape(painter, outerShape, colour, lineWidth);
    if (active) {
        fillShape(painter, innerShape, colour);
    } else {
        strokeShape(painter, innerShape, colour, lineWidth);
    }
}

} // namespace

QImage StatusIcon::image(bool active, double devicePixelRatio) {
    QImage image = blank(devicePixelRatio);
    QPainter painter(&image);
    useDesignSpace(painter, points);
    drawShapes(painter, active, Qt::black);
    return image;
}

QIcon StatusIcon::icon(bool active, const QColor& ink, const QColor& body) {
    QIcon icon;
    for (const double ratio : {1.0, 2.0}) {
        QImage image = blank(ratio);
        QPainter painter(&image);
        useDesignSpace(painter, points);
        fillShape(painter, outerShape, body);
        drawShapes(painter, active, ink);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    icon.setIsMask(true);
    return icon;
}

} // namespace fw
