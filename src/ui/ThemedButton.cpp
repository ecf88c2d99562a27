#include "ui/ThemedButton.h"

#include "ui/FocusRing.h"
#include "ui/HoverHighlight.h"
#include "ui/Theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace fw {

namespace {

constexpr int buttonHeight = 24;
constexpr int horizontalPadding = 12;
constexpr int buttonMinimumWidth = 64;
constexpr int iconSpacing = 5;

} // namespace

ThemedButton::ThemedButton(const QString& label, bool prominent, QWidget* parent)
    : QPushButton(label, parent)
    , prominent_(prominent)
    , hover_(HoverHighlight::forButton(*this, prominent)) {
    setFont(Theme::fontBody());
    setCursor(Qt::ArrowCursor);
    // The focus never makes a button its dialog's default: Return presses the focused button itself (see
    // ReturnPressesButton), and otherwise the default chosen by whoever lays the buttons out, who gives
    // Escape too.
    setAutoDefault(false);
    // The label is drawn as written, so an ampersand in it makes no Alt shortcut either.
    setShortcut(QKeySequence());
    FocusRing::followPointer(*this);
}

int ThemedButton::contentWidth() const {
    const int label = QFontMetrics(font()).horizontalAdvance(text());
    return icon().isNull() ? label : iconSize().width() + iconSpacing + label;
}

QSize ThemedButton::sizeHint() const {
    return {std::max(buttonMinimumWidth, contentWidth() + 2 * horizontalPadding), buttonHeight};
}

bool ThemedButton::showsFocus() const {
    return FocusRing::shows(*this);
}

// Inside the button's own rectangle, which its layout gives no margin: an accent ring along the edge of a
// plain button, and a white one just inside the edge of an accent-filled one.
void ThemedButton::paintFocusRing(QPainter& painter, const QRectF& area) const {
    if (prominent_) {
        FocusRing::paint(painter, area.adjusted(2, 2, -2, -2), cornerRadius - 2, Qt::white);
    } else {
        FocusRing::paint(painter, area.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius,
                         palette().color(QPalette::Highlight));
    }
}

void ThemedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (prominent_) {
        QColor fill = colours.color(QPalette::Highlight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? fill.darker(115) : fill);
        painter.drawRoundedRect(area, cornerRadius, cornerRadius);
        // Disabled, the fill is the disabled text colour itself, so the label is dimmed white, not that
        // colour.
        painter.setPen(isEnabled() ? QColor(Qt::white) : QColor(255, 255, 255, 166));
    } else {
        painter.setPen(QPen(Theme::cardStroke(), 1));
        const QColor fill = colours.color(QPalette::Button);
        painter.setBrush(isDown() ? fill.darker(108) : fill);
        painter.drawRoundedRect(area, cornerRadius, cornerRadius);
        painter.setPen(colours.color(QPalette::ButtonText));
    }
    if (showsFocus()) {
        paintFocusRing(painter, area);
    }
    painter.setFont(font());
    if (icon().isNull()) {
        painter.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    // The symbol goes before the label, the two centred together; a disabled button dims both alike.
    const QSize side = iconSize();
    const double left = (width() - contentWidth()) / 2.0;
    const QPixmap symbol = icon().pixmap(side, devicePixelRatioF());
    const double labelLeft = left + side.width() + iconSpacing;
    painter.drawText(QRectF(labelLeft, 0, width() - labelLeft, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
    painter.setOpacity(isEnabled() ? 1.0 : 166 / 255.0);
    painter.drawPixmap(QPointF(left, (height() - side.height()) / 2.0), symbol);
}

} // namespace fw
