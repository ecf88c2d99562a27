#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

class QScreen;

namespace fw {

// Qt lays windows out in device-independent pixels, while the platform measures displays, the pointer and
// the windows it moves in the window system's own pixels. A screen keeps its top-left corner in both and
// scales what lies on it by its device pixel ratio (Xft.dpi, QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS), so
// neighbouring screens may leave gaps between them in Qt's coordinates.

// The screen whose area in the window system's pixels holds point; else the primary screen; none without
// screens.
QScreen* screenAtPixel(QPointF point);
// A rectangle on screen, from the window system's pixels into Qt's coordinates and back.
QRect fromScreenPixels(const QRectF& rect, const QScreen& screen);
QRectF toScreenPixels(const QRect& rect, const QScreen& screen);

} // namespace fw
