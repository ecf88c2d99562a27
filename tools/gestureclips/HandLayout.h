#pragma once

#include <QPointF>
#include <vector>

namespace fw {

// Where the fingertips of one hand rest, as offsets in pixels from their centre (y down, as drawn).
namespace HandLayout {

// Up to four fingers side by side on a gentle arc, the thumb below on the left as the fifth.
std::vector<QPointF> relaxed(int fingers, double spacing);
// Every finger side by side on the arc, the thumb too: a tip-tap's row, or fingers along the top edge.
std::vector<QPointF> row(int fingers, double spacing);
// Evenly around a circle, the first at the lower left: the fingers of a pinch.
std::vector<QPointF> ring(int fingers, double radius);

} // namespace HandLayout

} // namespace fw
