/*
 * Keeps QLabel's sizing but widens both size hints by the width SymbolText adds over the plain
 * font, and paints only the styled frame before drawing the text through SymbolText within the
 * contents less the margin.
 */
#include "editor/views/SymbolLabel.h"

#include "editor/views/SymbolText.h"

#include <QPainter>

namespace fw {

SymbolLabel::SymbolLabel(QWidget* parent)
    : QLabel(parent) {
    // Plain text, because SymbolText draws the raw string as it stands.
    setTextFormat(Qt::PlainText);
}

int SymbolLabel::extraWidth() const {
    return SymbolText::width(fontMetrics(), text()) - fontMetrics().horizontalAdvance(text());
}

QSize SymbolLabel::sizeHint() const {
    return QLabel::sizeHint() + QSize(extraWidth(), 0);
}

QSize SymbolLabel::minimumSizeHint() const {
    return QLabel::minimumSizeHint() + QSize(extraWidth(), 0);
}

void SymbolLabel::paintEvent(QPaintEvent* event) {
    // Calling QFrame rather than QLabel skips the label's own text drawing.
    QFrame::paintEvent(event); // the frame and background its style gives it
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    SymbolText::draw(painter, contentsRect().adjusted(margin(), margin(), -margin(), -margin()), text());
}

} // namespace fw
