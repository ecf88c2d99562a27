/*
 * Builds a fixed-size checkable button, 30 by 17 unless a size is given, and paints it itself: a
 * capsule in the accent when checked or faint ink when not, a white knob inset at the checked end,
 * and an ink focus ring when FocusRing says one shows. setOnQuietly changes the checked state with
 * signals blocked, so showing a model's value never fires toggled.
 */
#include "editor/views/Switch.h"

#include "editor/views/Tint.h"
#include "ui/FocusRing.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QSignalBlocker>

namespace fw {

Switch::Switch(QWidget* parent)
    : Switch(QSize(naturalWidth, naturalHeight), parent) {}

Switch::Switch(QSize size, QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    FocusRing::followPointer(*this);
}

void Switch::setOnQuietly(bool on) {
    if (isChecked() == on) {
        return;
    }
    const QSignalBlocker quiet(this);
    setChecked(on);
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The disabled opacity dims the whole drawing, track and knob alike.
    painter.setOpacity(isEnabled() ? 1.0 : disabledOpacity);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? Theme::sky() : atOpacity(Theme::ink(), 0.18));
    painter.drawRoundedRect(track, radius, radius);
    // At the natural size the track is 16 high, so the inset is 1.5 and the knob 13; when checked
    // its left edge is 29.5 − 1.5 − 13 = 15.
    const double inset = track.height() >= 19 ? 2 : 1.5; // the larger switch keeps a wider rim
    const double knob = track.height() - 2 * inset;
    const double x = isChecked() ? track.right() - inset - knob : track.left() + inset;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + inset, knob, knob));
    if (FocusRing::shows(*this)) {
        // Around the track, where a switch that is on is already the accent: the ring is the ink's.
        painter.setOpacity(1.0);
        FocusRing::paint(painter, track.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, Theme::ink());
    }
}

} // namespace fw
