#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace fw {

// Where the tour's spotlight puts its hole, ring and callout in the overlay, in the overlay's coordinates
// (y down, origin at its top-left corner).
namespace SpotlightLayout {

inline constexpr double holeMargin = 6; // the hole and ring stand this far outside the target
inline constexpr double holeCornerRadius = 8;
inline constexpr double ringWidth = 2.5;
inline constexpr double scrimOpacity = 0.42;
inline constexpr double calloutWidth = 340;
inline constexpr double calloutRoom = 170; // the height the placement reserves for the callout
inline constexpr double calloutGap = 12;   // to the target, and the margin kept from the top, left and right

// The target grown by the margin; none without a target.
std::optional<QRectF> hole(const std::optional<QRectF>& target);

// The callout's top-left corner: below the target when it fits, else above it when there is room, else
// below it all the same; kept off the left and right edges and the top. Without a target the callout stands
// as if the target were a point at the container's centre. A container narrower than the callout and its
// margins lets the callout pass the left margin rather than the right one.
QPointF calloutOrigin(const std::optional<QRectF>& target, const QSizeF& container);

} // namespace SpotlightLayout

} // namespace fw
