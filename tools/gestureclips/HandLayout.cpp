/*
 * Builds the fingertip offsets of one hand, in pixels around a shared centre. `relaxed` and `row`
 * both lay fingers on an arc through `arc`, then shift them through `centred` so their mean sits
 * at the origin. `relaxed` puts at most four on the arc and adds a fifth below them. `ring` places
 * points on a circle and is not passed through `centred`.
 */
#include "gestureclips/HandLayout.h"

#include <cmath>
#include <numbers>

namespace fw::HandLayout {
namespace {

// Subtracts the points' mean so the hand's centre is the origin; an empty list is returned
// unchanged, with no division by zero.
std::vector<QPointF> centred(std::vector<QPointF> points) {
    QPointF sum;
    for (const auto& p : points) {
        sum += p;
    }
    const QPointF mean = points.empty() ? QPointF() : sum / static_cast<double>(points.size());
    for (auto& p : points) {
        p -= mean;
    }
    return points;
}

// The fingers' tips lie on an arc: the middle ones reach further up than the outer ones.
std::vector<QPointF> arc(int fingers, double spacing) {
    std::vector<QPointF> points;
    for (int i = 0; i < fingers; ++i) {
        // For 4 fingers fromMiddle is -1.5, -0.5, 0.5, 1.5; with spacing 30 the outer tips drop
        // 10.8 px and the inner ones 1.2 px, since y points down.
        const double fromMiddle = i - (fingers - 1) / 2.0;
        points.emplace_back(fromMiddle * spacing, 0.16 * spacing * fromMiddle * fromMiddle);
    }
    return points;
}

} // namespace

std::vector<QPointF> relaxed(int fingers, double spacing) {
    std::vector<QPointF> points = arc(std::min(fingers, 4), spacing);
    if (fingers > 4) {
        // The thumb is placed from the leftmost finger before centring, so the centre then
        // includes it.
        points.emplace_back(points.front().x() - 0.55 * spacing, points.front().y() + 1.35 * spacing);
    }
    return centred(std::move(points));
}

std::vector<QPointF> row(int fingers, double spacing) {
    return centred(arc(fingers, spacing));
}

std::vector<QPointF> ring(int fingers, double radius) {
    std::vector<QPointF> points;
    for (int i = 0; i < fingers; ++i) {
        // Starting at 135° with y pointing down, cos is negative and sin positive, so the first
        // point lies at the lower left; each next point is 360/fingers degrees on.
        const double angle = (135.0 + 360.0 * i / fingers) * std::numbers::pi / 180;
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return points;
}

} // namespace fw::HandLayout
