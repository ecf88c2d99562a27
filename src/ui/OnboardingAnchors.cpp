#include "ui/OnboardingAnchors.h"

#include <QVariant>
#include <QWidget>

namespace fw::OnboardingAnchors {

namespace {

constexpr const char* property = "fwOnboardingTarget";

// The part of the widget its ancestors below root leave on screen, in root's coordinates: a card in a
// scrolled area is seen only through the area's viewport. Wholly hidden, the widget's own rectangle.
QRect shownPart(const QWidget& widget, const QWidget& root) {
    const QRect whole(widget.mapTo(&root, QPoint(0, 0)), widget.size());
    QRect part = whole;
    for (const QWidget* ancestor = widget.parentWidget(); ancestor != nullptr && ancestor != &root;
         ancestor = ancestor->parentWidget()) {
        part &= QRect(ancestor->mapTo(&root, QPoint(0, 0)), ancestor->size());
    }
    return part.isEmpty() ? whole : part;
}

} // namespace

void mark(QWidget& widget, OnboardingTarget target) {
    widget.setProperty(property, static_cast<int>(target));
}

std::optional<OnboardingTarget> markOf(const QWidget& widget) {
    const QVariant value = widget.property(property);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return static_cast<OnboardingTarget>(value.toInt());
}

OnboardingAnchorMap collect(const QWidget& root) {
    OnboardingAnchorMap anchors;
    // Depth first, in child order: the order in which the widgets are laid over each other.
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (const auto target = markOf(*widget); target && widget->isVisibleTo(&root)) {
            anchors.insert_or_assign(*target, QRectF(shownPart(*widget, root)));
        }
    }
    return anchors;
}

std::optional<QRectF> targetRect(const OnboardingStep& step, const OnboardingAnchorMap& anchors,
                                 const OnboardingSubRects& subRects) {
    if (!step.target) {
        return std::nullopt;
    }
    if (const auto sub = subRects.find(*step.target); sub != subRects.end()) {
        if (const auto reference = anchors.find(sub->second.reference); reference != anchors.end()) {
            return sub->second.rect.translated(reference->second.topLeft());
        }
    }
    if (const auto own = anchors.find(*step.target); own != anchors.end()) {
        return own->second;
    }
    return std::nullopt;
}

} // namespace fw::OnboardingAnchors
