#include "ui/OnboardingAnchors.h"

#include <QVariant>
#include <QWidget>

namespace fw::OnboardingAnchors {

namespace {
constexpr const char* property = "fwOnboardingTarget";
}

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
            anchors.insert_or_assign(*target,
                                     QRectF(QRect(widget->mapTo(&root, QPoint(0, 0)), widget->size())));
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
