/*
 * Paints a flat push button as its title alone, in sky or, while detecting, tangerine. A focus
 * ring appears only when the button is reached by Tab or Backtab, which the focus events track.
 * showTitle sets the title and the detecting flag, then asks for new geometry, since sizeHint
 * follows the title's width.
 */
#include "editor/views/DetectButton.h"

#include "editor/views/Tint.h"
#include "ui/HoverHighlight.h"
#include "ui/Theme.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>

namespace fw {

namespace {

// Pixel padding used by widthFor, sizeHint and the text's rectangle alike.
constexpr int paddingX = 6, paddingY = 4;

} // namespace

DetectButton::DetectButton(QWidget* parent)
    : QPushButton(parent) {
    setFlat(true);
    setAutoDefault(false);
    // A click leaves no focus mark behind; Tab still reaches it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    HoverHighlight::forButton(*this, false);
}

void DetectButton::showTitle(const QString& title, bool detecting) {
    detecting_ = detecting;
    setText(title);
    setAccessibleName(title);
    // The size hint follows the text, so the layout must be asked to reconsider the width.
    updateGeometry();
    update();
}

int DetectButton::widthFor(const QString& title) const {
    return fontMetrics().horizontalAdvance(title) + 2 * paddingX;
}

QSize DetectButton::sizeHint() const {
    return {widthFor(text()), fontMetrics().height() + 2 * paddingY};
}

void DetectButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = detecting_ ? Theme::tangerine() : Theme::sky();
    if (keyboardFocus_) {
        painter.setPen(QPen(atOpacity(Theme::sky(), 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
    painter.setPen(isEnabled() ? tint : atOpacity(tint, disabledOpacity));
    painter.setFont(font());
    // When the layout gives less than the size hint, the title is cut with an ellipsis to fit
    // inside the padding.
    painter.drawText(rect().adjusted(paddingX, 0, -paddingX, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, width() - 2 * paddingX));
}

void DetectButton::focusInEvent(QFocusEvent* event) {
    // A mouse click gives focus without the ring; only Tab and Backtab show it.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QPushButton::focusInEvent(event);
}

void DetectButton::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QPushButton::focusOutEvent(event);
}

} // namespace fw
