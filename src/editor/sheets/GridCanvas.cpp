#include "editor/sheets/GridCanvas.h"

#include "ui/Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace fw {

namespace {

using gridEditing::Axis;

constexpr double lineThickness = 3;

Point pointOf(const QMouseEvent& event) {
    return {event.position().x(), event.position().y()};
}

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// The desktop's own face, as the theme's fonts are, at the zone numbers' size and weight.
QFont zoneNumberFont() {
    QFont font = Theme::fontBody();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

GridCanvas::GridCanvas(std::function<void(GridSpec)> onDrag, QWidget* parent)
    : QWidget(parent)
    , onDrag_(std::move(onDrag)) {
    setObjectName(QStringLiteral("gridCanvas"));
    setMouseTracking(true); // the resize cursor shows on hover, before any button goes down
}

void GridCanvas::setGrid(GridSpec grid) {
    if (grid == grid_) {
        return;
    }
    grid_ = std::move(grid);
    update();
}

void GridCanvas::setHighlightZone(std::optional<std::int64_t> zone) {
    highlightZone_ = zone;
    update();
}

Size GridCanvas::canvasSize() const {
    return {static_cast<double>(width()), static_cast<double>(height())};
}

void GridCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Rect area(0, 0, width(), height());
    painter.setFont(zoneNumberFont());
    for (std::int64_t zone = 1; zone <= grid_.zoneCount(); ++zone) {
        const Rect cell = *grid_.rect(zone, area);
        const QRectF box(cell.minX(), cell.minY(), cell.width(), cell.height());
        const bool highlighted = highlightZone_ == zone;
        painter.fillRect(box, highlighted ? withAlpha(Theme::sky(), 0.2) : QColor(Qt::white));
        painter.setPen(QPen(withAlpha(Theme::ink(), 0.18), 1));
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(highlighted ? Theme::sky() : withAlpha(Theme::ink(), 0.5));
        painter.drawText(box, Qt::AlignCenter, QString::number(zone));
    }
    // Lines sit at the stored values, unclamped, so a divider outside the grid still shows where it is.
    for (double d : grid_.columnDividers) {
        painter.fillRect(QRectF(width() * d - lineThickness / 2, 0, lineThickness, height()), Theme::sky());
    }
    for (double d : grid_.rowDividers) {
        painter.fillRect(QRectF(0, height() * d - lineThickness / 2, width(), lineThickness), Theme::sky());
    }
}

void GridCanvas::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton
                   ? gridEditing::dividerAt(grid_, canvasSize(), pointOf(*event))
                   : std::nullopt;
    pressAt_ = pointOf(*event);
    dragging_ = false;
}

void GridCanvas::mouseMoveEvent(QMouseEvent* event) {
    const Point at = pointOf(*event);
    if (!pressed_) {
        const auto hovered = gridEditing::dividerAt(grid_, canvasSize(), at);
        if (hovered) {
            setCursor(hovered->axis == Axis::columns ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        } else {
            unsetCursor();
        }
        return;
    }
    dragging_ = dragging_ || gridEditing::dragStarts(pressAt_, at);
    if (dragging_) {
        onDrag_(gridEditing::withDivider(grid_, *pressed_,
                                         gridEditing::dragFraction(pressed_->axis, canvasSize(), at)));
    }
}

void GridCanvas::mouseReleaseEvent(QMouseEvent*) {
    pressed_.reset();
    dragging_ = false;
}

} // namespace fw
