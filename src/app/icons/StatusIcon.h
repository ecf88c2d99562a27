#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

namespace fw {

// The status icon: a rounded frame with a rounded inner shape beside its right edge, the inner shape filled
// while the engine is on and outlined while it is off.
class StatusIcon {
public:
    static constexpr int points = 18;

    // The template: black on transparent, 18 × 18 points at the given device pixel ratio.
    static QImage image(bool active, double devicePixelRatio = 1);

    // The template in ink on a frame filled with body, a colour that stands out from it, at one and two
    // pixels per point, marked as a mask so that a desktop that recolours such icons may do so. A tray does
    // not tell its icons the colour of its panel, and panels come light and dark: filled, the icon shows on
    // either.
    static QIcon icon(bool active, const QColor& ink, const QColor& body);
};

} // namespace fw
