#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <cstdlib>
#include <functional>

namespace fw {

// Whether two colours are alike within tolerance on every channel, alpha included.
inline bool near(const QColor& seen, const QColor& wanted, int tolerance) {
    return std::abs(seen.red() - wanted.red()) <= tolerance &&
           std::abs(seen.green() - wanted.green()) <= tolerance &&
           std::abs(seen.blue() - wanted.blue()) <= tolerance &&
           std::abs(seen.alpha() - wanted.alpha()) <= tolerance;
}

// How many pixels of the area pass the test: enough of a text's colour shows that the text drew.
inline int countPixels(const QImage& image, const QRect& area,
                       const std::function<bool(const QColor&)>& test) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            count += test(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// An opaque picture of over, drawn with its alpha, on the opaque colour under.
inline QColor blended(const QColor& over, const QColor& under) {
    const double a = over.alphaF();
    const auto mix = [a](int top, int bottom) { return static_cast<int>(top * a + bottom * (1 - a) + 0.5); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()),
                  mix(over.blue(), under.blue()));
}

} // namespace fw
