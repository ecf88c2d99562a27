/*
 * Draws a three-by-three grid of cells for the nine screen places and reports the place the user
 * picks. The grid never moves its own mark: clicks and arrow keys go to onPick_, and position_
 * changes only through setPosition. A cell's place comes from the enum's integer value read as its
 * row-by-row index, which cellRect, keyPressEvent and places all use.
 */
#include "editor/sheets/HUDPositionGrid.h"

#include "editor/views/Tint.h"
#include "ui/FocusRing.h"
#include "ui/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace fw {

namespace {

// Row by row from the top left, as the places lie on the screen.
constexpr HUDPosition places[] = {HUDPosition::topLeft,    HUDPosition::top,    HUDPosition::topRight,
                                  HUDPosition::left,       HUDPosition::center, HUDPosition::right,
                                  HUDPosition::bottomLeft, HUDPosition::bottom, HUDPosition::bottomRight};

} // namespace

HUDPositionGrid::HUDPositionGrid(std::function<void(HUDPosition)> onPick, QWidget* parent)
    : QWidget(parent)
    , onPick_(std::move(onPick)) {
    setObjectName(QStringLiteral("positionGrid"));
    // The fixed size is the size hint: 52 by 40.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Position"));
    FocusRing::followPointer(*this);
}

void HUDPositionGrid::setPosition(HUDPosition position) {
    // An unchanged place returns early, so there is no repaint.
    if (position == position_) {
        return;
    }
    position_ = position;
    update();
}

// For index 5 the column is 5 % 3 = 2 and the row is 5 / 3 = 1, giving a 14-by-10 cell at x = 3 +
// 2 × 16 = 35 and y = 3 + 1 × 12 = 15.
QRect HUDPositionGrid::cellRect(HUDPosition position) {
    const int index = static_cast<int>(position);
    const int column = index % 3;
    const int row = index / 3;
    return {inset + column * (cellWidth + gap), inset + row * (cellHeight + gap), cellWidth, cellHeight};
}

QSize HUDPositionGrid::sizeHint() const {
    // Widths: 2 × 3 + 3 × 14 + 2 × 2 = 52. Heights: 2 × 3 + 3 × 10 + 2 × 2 = 40.
    return {2 * inset + 3 * cellWidth + 2 * gap, 2 * inset + 3 * cellHeight + 2 * gap};
}

void HUDPositionGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (FocusRing::shows(*this)) {
        // In the frame's place, inside the inset that keeps the cells clear of it.
        FocusRing::paint(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 4, Theme::ink());
    } else {
        painter.setPen(QPen(Theme::cardStroke(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    painter.setPen(Qt::NoPen);
    for (const HUDPosition place : places) {
        painter.setBrush(place == position_ ? Theme::sky() : atOpacity(Theme::ink(), 0.12));
        painter.drawRoundedRect(QRectF(cellRect(place)), 2, 2);
    }
}

void HUDPositionGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Only the release of the left button picks. A release in a gap or in the inset reports
    // nothing, and a release on the current cell reports it again.
    if (event->button() != Qt::LeftButton) {
        return;
    }
    for (const HUDPosition place : places) {
        if (cellRect(place).contains(event->position().toPoint())) {
            onPick_(place);
            return;
        }
    }
}

void HUDPositionGrid::keyPressEvent(QKeyEvent* event) {
    struct Step {
        int key;
        int across;
        int down;
    };
    // From center (index 4), Left gives column 0 and row 1, which is places[3], left. At an edge
    // the clamp keeps the index the same, so the current place is reported again.
    constexpr Step steps[] = {
        {Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Down, 0, 1}};
    const int index = static_cast<int>(position_);
    for (const Step& step : steps) {
        if (event->key() == step.key) {
            const int column = std::clamp(index % 3 + step.across, 0, 2);
            const int row = std::clamp(index / 3 + step.down, 0, 2);
            onPick_(places[static_cast<std::size_t>(row * 3 + column)]);
            return;
        }
    }
    // Other keys go to the base class, so Tab and the rest keep working.
    QWidget::keyPressEvent(event);
}

} // namespace fw
