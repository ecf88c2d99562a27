#pragma once

#include "ui/OnboardingStep.h"

#include <QRectF>
#include <map>
#include <optional>

class QWidget;

namespace fw {

// A target that is a part of a marked widget (a row or cells of the bindings table), measured from the
// top-left corner of the reference target's rectangle.
struct OnboardingSubRect {
    OnboardingTarget reference;
    QRectF rect;
    bool operator==(const OnboardingSubRect&) const = default;
};

using OnboardingAnchorMap = std::map<OnboardingTarget, QRectF>;
using OnboardingSubRects = std::map<OnboardingTarget, OnboardingSubRect>;

// Views say where the tour's targets are by marking themselves; the overlay of their window finds them.
// Main thread.
namespace OnboardingAnchors {

// The widget is what the tour points at for the target (one target per widget; marking again replaces it).
void mark(QWidget& widget, OnboardingTarget target);
std::optional<OnboardingTarget> markOf(const QWidget& widget);

// The marked widgets under root that are shown, by target, in root's coordinates, each as far as its
// ancestors leave it on screen. When two widgets report the same target, the later one in widget order wins.
OnboardingAnchorMap collect(const QWidget& root);

// The step's target in the anchors' coordinates: a sub-rectangle whose reference is reported, else the
// target's own anchor, else none (and none for a step without a target).
std::optional<QRectF> targetRect(const OnboardingStep& step, const OnboardingAnchorMap& anchors,
                                 const OnboardingSubRects& subRects);

} // namespace OnboardingAnchors

} // namespace fw
