#include "editor/sheets/HUDPositionGrid.h"

#include "editor/views/Tint.h"
#include "ui/Theme.h"

#include <QMouseEvent>
#include <QPainter>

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
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void HUDPositionGrid::setPosition(HUDPosition position) {
    if (position == position_) {
        return;
    }
    position_ = position;
    update();
}

QRect HUDPositionGrid::cellRect(HUDPosition position) {
    const int index = static_cast<int>(position);
    const int column = index % 3;
    const int row = index / 3;
    return {inset + column * (cellWidth + gap), inset + row * (cellHeight + gap), cellWidth, cellHeight};
}

QSize HUDPositionGrid::sizeHint() const {
    return {2 * inset + 3 * cellWidth + 2 * gap, 2 * inset + 3 * cellHeight + 2 * gap};
}

void HUDPositionGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::cardStroke(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setPen(Qt::NoPen);
    for (const HUDPosition place : places) {
        painter.setBrush(place == position_ ? Theme::sky() : atOpacity(Theme::ink(), 0.12));
        painter.drawRoundedRect(QRectF(cellRect(place)), 2, 2);
    }
}

void HUDPositionGrid::mouseReleaseEvent(QMouseEvent* event) {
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

} // namespace fw
