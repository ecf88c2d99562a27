#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace fw {

// The colour at a fraction of its opacity, as the editor dims its ink.
inline QColor atOpacity(QColor colour, double opacity) {
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

// Sets the colour a label or symbol of the view draws its text in.
inline void setTextColour(QWidget& view, const QColor& colour) {
    QPalette palette = view.palette();
    palette.setColor(QPalette::WindowText, colour);
    view.setPalette(palette);
}

} // namespace fw
