#pragma once

#include "editor/views/Tint.h"

#include <QLabel>

namespace fw {

// A label of the sheets: plain text, in the font and colour given.
inline QLabel* sheetLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    made->setFont(font);
    setTextColour(*made, colour);
    return made;
}

} // namespace fw
