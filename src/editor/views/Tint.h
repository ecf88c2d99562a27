#pragma once

#include "ui/Theme.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace fw {

// How strongly a control that ignores clicks fades, whether it was switched off itself or sits in a view
// that was.
inline constexpr double disabledOpacity = 0.35;

// The colour at a fraction of its opacity, as the editor dims its ink.
inline QColor atOpacity(QColor colour, double opacity) {
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

// The colour at a fraction of its opacity as a style sheet writes it.
inline QString styleColour(const QColor& colour, double opacity = 1.0) {
    return atOpacity(colour, opacity).name(QColor::HexArgb);
}

// Sets the colour a label or symbol of the view draws its text in.
inline void setTextColour(QWidget& view, const QColor& colour) {
    QPalette palette = view.palette();
    palette.setColor(QPalette::WindowText, colour);
    view.setPalette(palette);
}

// Paints the faint sky wash that sets a field control's value badge apart, on the control under the badge.
inline void paintBadgeWash(QWidget& control, const QRect& badge) {
    QPainter painter(&control);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(atOpacity(Theme::sky(), 0.1));
    painter.drawRoundedRect(QRectF(badge), 5, 5);
}

} // namespace fw
