/*
 * Converts rectangles between Qt's coordinates and the window system's pixels, each screen scaling
 * about its own top-left corner.
 */
#include "app/ui/ScreenPixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace fw {

namespace {

int whole(double pixels) {
    return static_cast<int>(std::lround(pixels));
}

} // namespace

QScreen* screenAtPixel(QPointF point) {
    // The first screen whose scaled area holds the point wins; otherwise the primary screen.
    for (QScreen* screen : QGuiApplication::screens()) {
        if (toScreenPixels(screen->geometry(), *screen).contains(point)) {
            return screen;
        }
    }
    return QGuiApplication::primaryScreen();
}

QRect fromScreenPixels(const QRectF& rect, const QScreen& screen) {
    const QPointF origin = screen.geometry().topLeft();
    const qreal ratio = screen.devicePixelRatio();
    // Only the offset from the corner is scaled, so on a ratio-2 screen at 1920,0 the pixel point
    // 2120,100 becomes 2020,50.
    const QPointF topLeft = origin + (rect.topLeft() - origin) / ratio;
    return {whole(topLeft.x()), whole(topLeft.y()), whole(rect.width() / ratio),
            whole(rect.height() / ratio)};
}

QRectF toScreenPixels(const QRect& rect, const QScreen& screen) {
    const QPointF origin = screen.geometry().topLeft();
    const qreal ratio = screen.devicePixelRatio();
    return {origin + (QPointF(rect.topLeft()) - origin) * ratio, QSizeF(rect.size()) * ratio};
}

} // namespace fw
