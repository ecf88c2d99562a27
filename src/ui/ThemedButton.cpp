#include "ui/ThemedButton.h"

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
constexpr int iconGap = 4;

// The room a leading symbol takes before the label, gap included; none without one.
int iconRoom(const QPushButton& button) {
    return button.icon().isNull() ? 0 : button.iconSize().width() + iconGap;
}

} // namespace

ThemedButton::ThemedButton(const QString& label, bool prominent, QWidget* parent)
    : QPushButton(label, parent)
    , prominent_(prominent)
    , hover_(HoverHighlight::forButton(*this, prominent)) {
    setFont(Theme::fontBody());
    setCursor(Qt::ArrowCursor);
    // Return and Escape are given by whoever lays the buttons out, never by focus.
    setAutoDefault(false);
    // The label is drawn as written, so an ampersand in it makes no Alt shortcut either.
    setShortcut(QKeySequence());
}

QSize ThemedButton::sizeHint() const {
    const int label = iconRoom(*this) + QFontMetrics(font()).horizontalAdvance(text());
    return {std::max(buttonMinimumWidth, label + 2 * horizontalPadding), buttonHeight};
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
    painter.setFont(font());
    // A leading symbol and the label are centred together.
    const int room = iconRoom(*this);
    const int content = room + QFontMetrics(font()).horizontalAdvance(text());
    QRect label = rect();
    if (room > 0) {
        const QSize side = iconSize();
        const int left = (width() - content) / 2;
        const QPixmap glyph =
            icon().pixmap(side, devicePixelRatioF(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.drawPixmap(QRect(QPoint(left, (height() - side.height()) / 2), side), glyph);
        label.setLeft(left + room);
        label.setWidth(content - room);
    }
    painter.drawText(label, Qt::AlignCenter, text());
}

} // namespace fw
