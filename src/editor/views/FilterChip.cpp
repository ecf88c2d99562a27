#include "editor/views/FilterChip.h"

#include "editor/views/Tint.h"
#include "ui/FocusRing.h"
#include "ui/HoverHighlight.h"
#include "ui/Theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace fw {

namespace {

constexpr int padX = 10, padY = 4, gap = 5, badgePadX = 5, badgePadY = 1;

} // namespace

FilterChip::FilterChip(const QString& title, QWidget* parent)
    : QAbstractButton(parent) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the chips, clicks leave the focus where it was: the keyboard alone can filter the list.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    HoverHighlight::forChip(*this, false);
    FocusRing::followPointer(*this);
}

void FilterChip::setCount(std::size_t count) {
    if (count_ != count) {
        count_ = count;
        updateGeometry();
        update();
    }
}

void FilterChip::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        updateGeometry();
        update();
    }
}

QFont FilterChip::titleFont() const {
    return selected_ ? Theme::fontSmallSemibold() : Theme::fontSmall();
}

QSize FilterChip::badgeSize() const {
    const QFontMetrics metrics(Theme::fontCaptionBold());
    return {metrics.horizontalAdvance(countText()) + 2 * badgePadX, metrics.height() + 2 * badgePadY};
}

QSize FilterChip::sizeHint() const {
    const QFontMetrics metrics(titleFont());
    const QSize badge = badgeSize();
    return {metrics.horizontalAdvance(text()) + gap + badge.width() + 2 * padX,
            std::max(metrics.height(), badge.height()) + 2 * padY};
}

void FilterChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(selected_ ? Theme::sky() : atOpacity(Theme::sky(), 0.35), 1));
    painter.setBrush(selected_ ? Theme::sky() : QColor(Qt::white));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    if (FocusRing::shows(*this)) {
        const double inset = FocusRing::width / 2;
        FocusRing::paint(painter, capsule.adjusted(inset, inset, -inset, -inset),
                         capsule.height() / 2 - inset, Theme::ink());
    }

    const QColor ink = selected_ ? QColor(Qt::white) : Theme::ink();
    painter.setFont(titleFont());
    const int titleWidth = QFontMetrics(titleFont()).horizontalAdvance(text());
    const QRect titleArea(padX, 0, titleWidth, height());
    painter.setPen(ink);
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter, text());

    const QSize size = badgeSize();
    const QRectF badge(titleArea.right() + 1 + gap, (height() - size.height()) / 2.0, size.width(),
                       size.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected_ ? atOpacity(Qt::white, 0.25) : atOpacity(Theme::sky(), 0.12));
    painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    painter.setFont(Theme::fontCaptionBold());
    painter.setPen(ink);
    painter.drawText(badge, Qt::AlignCenter, countText());
}

} // namespace fw
