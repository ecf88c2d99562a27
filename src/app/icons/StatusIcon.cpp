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

QImage tinted(QImage image, const QColor& colour) {
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), image.deviceIndependentSize()), colour);
    return image;
}

} // namespace

QImage StatusIcon::image(bool active, double devicePixelRatio) {
    const int pixels = static_cast<int>(std::lround(points * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    useDesignSpace(painter, points);
    strokeShape(painter, outerShape, Qt::black, lineWidth);
    if (active) {
        fillShape(painter, innerShape, Qt::black);
    } else {
        strokeShape(painter, innerShape, Qt::black, lineWidth);
    }
    return image;
}

QIcon StatusIcon::icon(bool active, const QColor& colour) {
    QIcon icon;
    for (const double ratio : {1.0, 2.0}) {
        icon.addPixmap(QPixmap::fromImage(tinted(image(active, ratio), colour)));
    }
    icon.setIsMask(true);
    return icon;
}

} // namespace fw
