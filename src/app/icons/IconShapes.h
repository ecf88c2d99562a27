#pragma once

#include <QColor>

class QPainter;

namespace fw {

// The program's icons are designed with the origin at the canvas's bottom-left corner and y growing upwards,
// in rounded rectangles whose corner radius is the same on both axes.
struct RoundedRect {
    double x = 0, y = 0, width = 0, height = 0, radius = 0;
};

// Turns the painter's coordinates into the design space of a canvas that is canvasHeight units high.
void useDesignSpace(QPainter& painter, double canvasHeight);

void fillShape(QPainter& painter, const RoundedRect& shape, const QColor& colour);
// The line is centred on the shape's outline.
void strokeShape(QPainter& painter, const RoundedRect& shape, const QColor& colour, double lineWidth);

} // namespace fw
