#include "ui/InfoDot.h"

#include "ui/HoverTip.h"
#include "ui/Theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace fw {

InfoDot::InfoDot(const QString& text, QWidget* parent)
    : QWidget(parent) {
    setFont(Theme::fontSmall());
    setAccessibleDescription(text);
    setFixedSize(sizeHint());
    HoverTip::attach(*this, text);
}

QSize InfoDot::sizeHint() const {
    // The circle is as tall as the small font's capitals and a little more, like a symbol set in that font.
    const int side = QFontMetrics(font()).height();
    return {side, side};
}

void InfoDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Always the accent: a disabled parent must not grey it.
    const QColor sky = Theme::sky();
    const QRectF circle = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(sky, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    QFont letter = Theme::fontSmallSemibold();
    letter.setPixelSize(std::max(6, static_cast<int>(circle.height() * 0.7)));
    painter.setFont(letter);
    painter.drawText(circle, Qt::AlignCenter, QStringLiteral("i"));
}

} // namespace fw
