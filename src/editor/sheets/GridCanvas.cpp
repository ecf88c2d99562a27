#include "editor/sheets/GridCanvas.h"

#include "editor/views/GridPicture.h"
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
    const GridPicture picture(grid_, size());
    picture.fillCells(painter, Qt::white, withAlpha(Theme::sky(), 0.2), highlightZone_);
    // Every cell's outline sits one pixel inside it: two pixels where cells meet, one at the area's edge.
    picture.strokeEdges(painter, withAlpha(Theme::ink(), 0.18), 2);
    drawZoneNumbers(painter, picture);
    drawDividerLines(painter, grid_.columnDividers, Axis::columns);
    drawDividerLines(painter, grid_.rowDividers, Axis::rows);
}

void GridCanvas::drawZoneNumbers(QPainter& painter, const GridPicture& picture) const {
    painter.setFont(zoneNumberFont());
    // Only cells that hold the longest number get one: below that the numbers would only cover each other.
    const QFontMetricsF metrics(painter.font());
    const QSizeF longest(metrics.horizontalAdvance(QString::number(grid_.zoneCount())), metrics.height());
    for (const std::int64_t zone : picture.zonesAtLeast(longest)) {
        painter.setPen(highlightZone_ == zone ? Theme::sky() : withAlpha(Theme::ink(), 0.5));
        painter.drawText(*picture.cell(zone), Qt::AlignCenter, QString::number(zone));
    }
}

// Lines sit at the stored values, unclamped, so a divider outside the grid still shows where it is; lines
// closer than a pixel draw as one band.
void GridCanvas::drawDividerLines(QPainter& painter, const std::vector<double>& dividers, Axis axis) const {
    const bool vertical = axis == Axis::columns;
    const double length = vertical ? width() : height();
    std::vector<double> positions;
    for (const double d : dividers) {
        const double at = length * d;
        if (at > -lineThickness && at < length + lineThickness) {
            positions.push_back(at);
        }
    }
    for (const GridPicture::Run& run : GridPicture::runs(std::move(positions))) {
        const double from = run.from - lineThickness / 2, thickness = run.to - run.from + lineThickness;
        painter.fillRect(vertical ? QRectF(from, 0, thickness, height())
                                  : QRectF(0, from, width(), thickness),
                         Theme::sky());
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
