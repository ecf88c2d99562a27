/*
 * Checks SpotlightLayout's placing of the callout beside a target and of the hole cut around it.
 * An empty target is treated as the container's centre point.
 */
#include "ui/SpotlightLayout.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(SpotlightLayoutTest, TheCalloutStandsBelowAboveOrBesideTheTargetWithinTheMargins) {
    struct Case {
        const char* what;
        std::optional<QRectF> target;
        QSizeF container;
        QPointF origin;
    };
    // The numbers trace a callout 340 wide and 170 tall with a 12 margin. It goes below if bottom
    // + 182 < height, else above if top >= 182, else below anyway. x is the target's centre minus
    // 170, kept 12 from each side, the right winning. y is never less than 12.
    const Case cases[] = {
        {"room below", QRectF(100, 100, 200, 40), {800, 600}, {30, 152}},
        {"bottom 12 + 170 short of the edge: below", QRectF(300, 377, 100, 40), {800, 600}, {180, 429}},
        {"bottom exactly 12 + 170 from the edge: above", QRectF(300, 378, 100, 40), {800, 600}, {180, 196}},
        {"no room below, top at 182: above, kept off the top",
         QRectF(300, 182, 100, 400),
         {800, 600},
         {180, 12}},
        {"no room below, top at 181: below all the same", QRectF(300, 181, 100, 400), {800, 600}, {180, 593}},
        {"left edge", QRectF(0, 10, 20, 20), {800, 600}, {12, 42}},
        {"right edge", QRectF(780, 10, 20, 20), {800, 600}, {448, 42}},
        {"narrower than the callout: the right margin wins", QRectF(0, 10, 20, 20), {300, 600}, {-52, 42}},
        {"above the container: never above 12", QRectF(300, -50, 100, 20), {800, 100}, {180, 12}},
        {"no target: as a point at the centre", std::nullopt, {800, 600}, {230, 312}},
        {"no target in a short window", std::nullopt, {800, 300}, {230, 162}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SpotlightLayout::calloutOrigin(c.target, c.container), c.origin);
    }
}

TEST(SpotlightLayoutTest, TheHoleStandsSixOutsideTheTarget) {
    // Each side moves out by 6: (10 - 6, 20 - 6) with size (30 + 12, 40 + 12).
    EXPECT_EQ(SpotlightLayout::hole(QRectF(10, 20, 30, 40)), QRectF(4, 14, 42, 52));
    EXPECT_EQ(SpotlightLayout::hole(std::nullopt), std::nullopt);
}

} // namespace
} // namespace fw
