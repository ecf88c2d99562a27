#include "ui/FocusRing.h"

#include <QColor>
#include <QPainter>
#include <QWidget>

namespace fw::FocusRing {

bool shows(const QWidget& control) {
    return control.hasFocus() && control.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paint(QPainter& painter, const QRectF& area, double radius, const QColor& colour) {
    painter.save();
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area, radius, radius);
    painter.restore();
}

} // namespace fw::FocusRing
