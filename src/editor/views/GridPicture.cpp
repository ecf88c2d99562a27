#include "editor/views/GridPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace fw {

namespace {

std::vector<double> scaledEdges(const std::vector<double>& dividers, double length) {
    std::vector<double> edges = GridSpec::boundaries(dividers);
    for (double& edge : edges) {
        edge *= length;
    }
    return edges;
}

// The indexes of the cells between consecutive edges that are at least `least` long.
std::vector<std::size_t> cellsAtLeast(const std::vector<double>& edges, double least) {
    std::vector<std::size_t> cells;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        if (edges[i + 1] - edges[i] >= least) {
            cells.push_back(i);
        }
    }
    return cells;
}

} // namespace

GridPicture::GridPicture(const GridSpec& grid, QSizeF size)
    : size_(size)
    , columns_(grid.columns())
    , xs_(scaledEdges(grid.columnDividers, size.width()))
    , ys_(scaledEdges(grid.rowDividers, size.height())) {}

std::optional<QRectF> GridPicture::cell(std::int64_t zone) const {
    const auto cells = static_cast<std::int64_t>(xs_.size() - 1) * static_cast<std::int64_t>(ys_.size() - 1);
    if (zone < 1 || zone > cells) {
        return std::nullopt;
    }
    const auto row = static_cast<std::size_t>((zone - 1) / columns_);
    const auto column = static_cast<std::size_t>((zone - 1) % columns_);
    return QRectF(QPointF(xs_[column], ys_[row]), QPointF(xs_[column + 1], ys_[row + 1]));
}

std::vector<std::int64_t> GridPicture::zonesAtLeast(QSizeF size) const {
    const auto columns = cellsAtLeast(xs_, size.width());
    const auto rows = cellsAtLeast(ys_, size.height());
    std::vector<std::int64_t> zones;
    zones.reserve(columns.size() * rows.size());
    for (const std::size_t row : rows) {
        for (const std::size_t column : columns) {
            zones.push_back(static_cast<std::int64_t>(row) * columns_ + static_cast<std::int64_t>(column) +
                            1);
        }
    }
    return zones;
}

void GridPicture::fillCells(QPainter& painter, const QColor& fill, const QColor& highlight,
                            std::optional<std::int64_t> zone) const {
    const QRectF area(QPointF(), size_);
    const auto lit = zone ? cell(*zone) : std::nullopt;
    if (!lit) {
        painter.fillRect(area, fill);
        return;
    }
    // The cells tile the area: all but the lit one are the area around it, in four bands.
    const QRectF& r = *lit;
    painter.fillRect(QRectF(area.topLeft(), QPointF(area.right(), r.top())), fill);
    painter.fillRect(QRectF(QPointF(area.left(), r.bottom()), area.bottomRight()), fill);
    painter.fillRect(QRectF(QPointF(area.left(), r.top()), r.bottomLeft()), fill);
    painter.fillRect(QRectF(r.topRight(), QPointF(area.right(), r.bottom())), fill);
    painter.fillRect(r, highlight);
}

void GridPicture::strokeEdges(QPainter& painter, const QColor& colour, double width) const {
    const QRectF area(QPointF(), size_);
    QPainterPath bands;
    bands.setFillRule(Qt::WindingFill); // overlapping bands paint their pixels once
    const double half = width / 2;
    for (const Run& run : runs(xs_)) {
        bands.addRect(area.intersected(QRectF(run.from - half, 0, run.to - run.from + width, area.height())));
    }
    for (const Run& run : runs(ys_)) {
        bands.addRect(area.intersected(QRectF(0, run.from - half, area.width(), run.to - run.from + width)));
    }
    painter.fillPath(bands, colour);
}

std::vector<GridPicture::Run> GridPicture::runs(std::vector<double> positions) {
    std::sort(positions.begin(), positions.end());
    std::vector<Run> gathered;
    for (const double at : positions) {
        if (!gathered.empty() && at - gathered.back().to < 1.0) {
            gathered.back().to = at;
        } else {
            gathered.push_back({at, at});
        }
    }
    return gathered;
}

} // namespace fw
