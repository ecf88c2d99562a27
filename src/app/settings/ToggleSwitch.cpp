/*
 * Paints the switch as a track rounded into a capsule, in the accent colour when checked and a
 * faint tint of the text colour otherwise, with a white knob two pixels in from the end that
 * matches the state.
 */
#include "app/settings/ToggleSwitch.h"

#include "ui/Theme.h"

#include <QPainter>

namespace fw {

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    QColor off = palette().color(QPalette::WindowText);
    off.setAlphaF(0.18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? Theme::sky() : off);
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 4;
    // At the 36 by 20 size hint, the inset track is 19 high, so the knob is 15 across and sits at
    // x 2.5 when off and 18.5 when on.
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

} // namespace fw
