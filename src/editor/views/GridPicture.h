#pragma once

#include "profiles/GridSpec.h"

#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <optional>
#include <vector>

class QColor;
class QPainter;

namespace fw {

// A window grid laid out in pixels for drawing. The cell edges of each axis are clamped and sorted once, so
// a cell's rectangle costs nothing, and a picture costs what its pixels cost, not what its zones do: a
// stored grid may cut a thumbnail into far more cells than it has pixels. Where cells are thinner than a
// pixel their edges merge into one band of line colour, which is what drawing every outline would show.
class GridPicture {
public:
    // Positions closer than a pixel to their neighbour, gathered: a band from the first to the last.
    struct Run {
        double from = 0;
        double to = 0;
        bool operator==(const Run&) const = default;
    };

    GridPicture(const GridSpec& grid, QSizeF size);

    // The zone's rectangle, or nothing for a zone outside the grid.
    std::optional<QRectF> cell(std::int64_t zone) const;
    // The zones whose cells are at least `size` in both directions, in zone order.
    std::vector<std::int64_t> zonesAtLeast(QSizeF size) const;

    // Fills every cell with `fill` but the highlighted one, which takes `highlight`; a highlight outside the
    // grid highlights nothing.
    void fillCells(QPainter& painter, const QColor& fill, const QColor& highlight,
                   std::optional<std::int64_t> zone) const;
    // A line `width` wide centred on every cell edge, the area's own edges included and kept inside it. Each
    // pixel takes the colour once, where lines cross as where they crowd.
    void strokeEdges(QPainter& painter, const QColor& colour, double width) const;

    // The positions, sorted, in runs whose neighbours lie less than a pixel apart.
    static std::vector<Run> runs(std::vector<double> positions);

private:
    QSizeF size_;
    std::int64_t columns_;
    std::vector<double> xs_; // column edges in pixels, 0 … width
    std::vector<double> ys_; // row edges in pixels, 0 … height
};

} // namespace fw
