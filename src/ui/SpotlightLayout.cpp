#include "ui/SpotlightLayout.h"

#include <algorithm>

namespace fw::SpotlightLayout {

std::optional<QRectF> hole(const std::optional<QRectF>& target) {
    if (!target) {
        return std::nullopt;
    }
    return target->adjusted(-holeMargin, -holeMargin, holeMargin, holeMargin);
}

QPointF calloutOrigin(const std::optional<QRectF>& target, const QSizeF& container) {
    const QRectF r = target.value_or(QRectF(container.width() / 2, container.height() / 2, 0, 0));
    const double below = r.bottom() + calloutGap;
    double y = below;
    if (below + calloutRoom >= container.height() && r.top() >= calloutRoom + calloutGap) {
        y = r.top() - calloutRoom - calloutGap;
    }
    const double x = std::min(std::max(r.center().x() - calloutWidth / 2, calloutGap),
                              container.width() - calloutWidth - calloutGap);
    return {x, std::max(y, calloutGap)};
}

} // namespace fw::SpotlightLayout
