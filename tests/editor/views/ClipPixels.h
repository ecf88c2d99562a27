#pragma once

#include "support/PictureChecks.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <cmath>
#include <vector>

namespace fw {

// What a frame of a demonstration clip shows, read from its pixels alone: the fingertips are the discs in
// the accent colour; hover outlines, trails and ripples are too faint to count.
namespace ClipPixels {

inline bool fingertip(QRgb pixel) {
    return qBlue(pixel) - qRed(pixel) > 60 && qBlue(pixel) > 120;
}
// The warning colour of a force click's deeper press and a long touch's timer.
inline bool warm(QRgb pixel) {
    return qRed(pixel) - qBlue(pixel) > 80;
}

inline int count(const QImage& image, bool (*test)(QRgb)) {
    return countPixels(image, image.rect(), [test](const QColor& colour) { return test(colour.rgb()); });
}

// The centres of the separate fingertip discs, smaller specks left out.
inline std::vector<QPointF> discs(const QImage& image, int smallest = 40) {
    const int w = image.width(), h = image.height();
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    std::vector<QPointF> centres;
    for (int start = 0; start < w * h; ++start) {
        if (seen[start] || !fingertip(image.pixel(start % w, start / w))) {
            continue;
        }
        std::vector<int> stack{start};
        seen[start] = 1;
        QPointF sum;
        int size = 0;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % w, y = at / w;
            sum += QPointF(x, y);
            ++size;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                const int next = ny * w + nx;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && !seen[next] && fingertip(image.pixel(nx, ny))) {
                    seen[next] = 1;
                    stack.push_back(next);
                }
            }
        }
        if (size >= smallest) {
            centres.push_back(sum / size);
        }
    }
    return centres;
}

// The middle of every fingertip pixel, and how far from it they lie on average: a pinch's spread.
struct Spread {
    QPointF centre;
    double reach = 0;
};
inline Spread spread(const QImage& image) {
    std::vector<QPointF> points;
    QPointF sum;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (fingertip(image.pixel(x, y))) {
                points.emplace_back(x, y);
                sum += points.back();
            }
        }
    }
    if (points.empty()) {
        return {};
    }
    Spread s{sum / static_cast<double>(points.size())};
    for (const auto& p : points) {
        s.reach +=
            std::hypot(p.x() - s.centre.x(), p.y() - s.centre.y()) / static_cast<double>(points.size());
    }
    return s;
}

} // namespace ClipPixels

} // namespace fw
