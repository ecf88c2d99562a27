#include "editor/views/LazyPopup.h"

#include "editor/views/Symbols.h"
#include "editor/views/Tint.h"
#include "ui/FocusRing.h"
#include "ui/Theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace fw {

namespace {

constexpr int leadingPadding = 9;
constexpr int trailingPadding = 3;
constexpr int badgeSide = 16;
constexpr int itemSpacing = 6;
constexpr int leastGap = 2; // the flexible space between the title and the badge

} // namespace

LazyPopup::LazyPopup(MenuPresenter& presenter, int width, QWidget* parent)
    : QAbstractButton(parent)
    , presenter_(presenter) {
    setFixedSize(width, height);
    connect(this, &QAbstractButton::clicked, this,
            [this] { presenter_.present(options_, selected_, onPick_); });
    FocusRing::followPointer(*this);
}

void LazyPopup::setTitle(const QString& title) {
    setText(title);
    setAccessibleName(title);
}

QRect LazyPopup::badgeRect() const {
    return {width() - trailingPadding - badgeSide, (height - badgeSide) / 2, badgeSide, badgeSide};
}

QRect LazyPopup::titleRect() const {
    const int right = badgeRect().left() - itemSpacing - leastGap - itemSpacing;
    return {leadingPadding, 0, std::max(0, right - leadingPadding), height};
}

void LazyPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF field = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(atOpacity(Theme::ink(), 0.18), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(field, 6, 6);

    // Disabled, its title and badge fade, as a control that ignores clicks looks.
    painter.setOpacity(isEnabled() ? 1.0 : disabledOpacity);
    const QRect titleArea = titleRect();
    painter.setPen(Theme::ink());
    painter.setFont(font());
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, titleArea.width()));

    const QRect badge = badgeRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::sky());
    painter.drawRoundedRect(badge, 4, 4);
    // The chevrons stand as tall as the chevron font's pixel size.
    const int glyph = Theme::fontChevron().pixelSize() + 1;
    QRectF glyphArea(0, 0, glyph, glyph);
    glyphArea.moveCenter(QRectF(badge).center());
    Symbols::paint(painter, Symbol::chevronUpDown, glyphArea, Qt::white);
    if (FocusRing::shows(*this)) {
        // The ink's, as on a switch: an accent outline around a chooser is the kind picker's call to choose,
        // which must never pass for the focus.
        painter.setOpacity(1.0);
        FocusRing::paint(painter, field.adjusted(0.5, 0.5, -0.5, -0.5), 6, Theme::ink());
    }
}

} // namespace fw
