#pragma once

class QColor;
class QPainter;
class QRectF;
class QWidget;

namespace fw {

// The ring the program's own controls draw around themselves while they hold the focus. Main thread.
namespace FocusRing {

constexpr double width = 2;

// Whether `control` shows its ring now: it has the focus and the keyboard brought it there (a click's
// focus shows none, as with the desktop's own controls).
bool shows(const QWidget& control);

// Lets a press of the pointer on `control` end the keyboard's rings in its window until the keyboard moves
// the focus again, so a person who tabbed once and then clicks sees no ring. Every control that draws the
// ring calls it once, when it is made, for itself and for each of its parts that takes clicks itself.
void followPointer(QWidget& control);

// The ring along the inside of `area`, whose corners are rounded by `radius`.
void paint(QPainter& painter, const QRectF& area, double radius, const QColor& colour);

} // namespace FocusRing

} // namespace fw
