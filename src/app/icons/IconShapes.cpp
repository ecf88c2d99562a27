/*
 * Fills or strokes rounded rectangles as Qt paths; useDesignSpace, applied first, makes shape
 * coordinates count upwards from the canvas bottom.
 */
#include "app/icons/IconShapes.h"

#include <QPainter>
#include <QPainterPath>

namespace fw {

namespace {

QPainterPath outline(const RoundedRect& shape) {
    QPainterPath path;
    path.addRoundedRect(QRectF(shape.x, shape.y, shape.width, shape.height), shape.radius, shape.radius);
    return path;
}

} // namespace

void useDesignSpace(QPainter& painter, double canvasHeight) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Scale applies to points before translate, so a design y maps to canvasHeight − y: on an
    // 18-high canvas, y 3.5 lands at 14.5.
    painter.translate(0, canvasHeight);
    painter.scale(1, -1);
}

void fillShape(QPainter& painter, const RoundedRect& shape, const QColor& colour) {
    painter.fillPath(outline(shape), colour);
}

void strokeShape(QPainter& painter, const RoundedRect& shape, const QColor& colour, double lineWidth) {
    painter.strokePath(outline(shape), QPen(colour, lineWidth));
}

} // namespace fw
