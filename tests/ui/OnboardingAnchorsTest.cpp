/*
 * Tests how OnboardingAnchors finds the rectangles for tour steps. collect walks a root widget and
 * gathers the rectangles of marked, shown widgets in the root's coordinates. For a target marked
 * twice, the later mark is kept, and a mark inside a scrolled area is cut to what its viewport
 * shows. targetRect then resolves a step through a sub-rectangle taken from another target's
 * anchor, else through the step's own mark, else to nothing. The fixture's root holds nested
 * marked widgets and one marked widget that is hidden.
 */
#include "ui/OnboardingAnchors.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace fw {
namespace {

// Creates a child widget at the given geometry, and marks it only when a target is passed. The
// parent owns the widget, so the test never deletes it.
QWidget* placed(QWidget* parent, QRect geometry, std::optional<OnboardingTarget> target = std::nullopt) {
    auto* widget = new QWidget(parent);
    widget->setGeometry(geometry);
    if (target) {
        OnboardingAnchors::mark(*widget, *target);
    }
    return widget;
}

// A step where only the target matters to targetRect. The other fields are fixed placeholders.
OnboardingStep stepAt(OnboardingTarget target) {
    return {"step", target, OnboardingWindow::editor, "", false};
}

class OnboardingAnchorsTest : public testing::Test {
protected:
    OnboardingAnchorsTest() {
        root.resize(600, 400);
        // This first openEditor mark is overridden by the panel's later one, so it never appears
        // in the map.
        placed(&root, {10, 10, 50, 20}, OnboardingTarget::openEditor);
        QWidget* panel = placed(&root, {100, 100, 300, 200});
        // The panel sits at (100,100), so this mark lands at (105,105) in the root's coordinates.
        placed(panel, {5, 5, 40, 10}, OnboardingTarget::openEditor); // later: wins
        placed(panel, {20, 100, 200, 80}, OnboardingTarget::bindingsList);
        // Hidden before the root is shown, so the profiles mark is left out of collect's result.
        placed(&root, {0, 0, 10, 10}, OnboardingTarget::profiles)->hide();
        root.show();
    }
    QWidget root;
};

TEST_F(OnboardingAnchorsTest, CollectsShownMarksInTheRootsCoordinatesTheLaterWinning) {
    const OnboardingAnchorMap anchors = OnboardingAnchors::collect(root);
    // bindingsList is at (20,100) inside the panel at (100,100), which gives (120,200) in the
    // root.
    EXPECT_EQ(anchors, (OnboardingAnchorMap{{OnboardingTarget::openEditor, QRectF(105, 105, 40, 10)},
                                            {OnboardingTarget::bindingsList, QRectF(120, 200, 200, 80)}}));
}

TEST_F(OnboardingAnchorsTest, AMarkInAScrolledAreaIsOnlyThePartItsViewportShows) {
    // A viewport 100 tall at y 300 whose card, 80 further down, runs 150 past the viewport's bottom.
    QWidget* viewport = placed(&root, {20, 300, 400, 100});
    // The content is shifted 40 up, so it starts at root y 300 - 40 = 260, as if scrolled.
    QWidget* content = placed(viewport, {0, -40, 400, 300});
    // This card starts at root y 260 + 60 = 320 and x 20 + 10 = 30. Its bottom at 470 is cut at
    // the viewport's 400, which leaves a height of 80.
    placed(content, {10, 60, 200, 150}, OnboardingTarget::triggerCard);
    // Another card scrolled wholly out of sight keeps its own rectangle.
    placed(content, {10, 0, 200, 30}, OnboardingTarget::actionCard);
    // Widgets added after the root was shown stay hidden until they are shown explicitly, and
    // collect skips hidden marks.
    for (QWidget* added : viewport->findChildren<QWidget*>()) {
        added->show();
    }
    viewport->show();
    const OnboardingAnchorMap anchors = OnboardingAnchors::collect(root);
    EXPECT_EQ(anchors.at(OnboardingTarget::triggerCard), QRectF(30, 320, 200, 80));
    // The card spans y 260 to 290, wholly above the viewport's top at 300, and is reported
    // unclipped.
    EXPECT_EQ(anchors.at(OnboardingTarget::actionCard), QRectF(30, 260, 200, 30));
}

TEST_F(OnboardingAnchorsTest, ATargetResolvesThroughItsReferenceElseItsOwnMarkElseNothing) {
    const OnboardingAnchorMap anchors = OnboardingAnchors::collect(root);
    // Each entry maps a target to a reference target and a rectangle relative to that reference's
    // anchor. For example, bindingRow is bindingsList's (120,200) plus (0,24), which gives
    // (120,224,200,22).
    const OnboardingSubRects rows{
        {OnboardingTarget::bindingRow, {OnboardingTarget::bindingsList, QRectF(0, 24, 200, 22)}},
        {OnboardingTarget::openEditor, {OnboardingTarget::profiles, QRectF(1, 1, 1, 1)}},
        {OnboardingTarget::bindingToggle, {OnboardingTarget::profiles, QRectF(1, 1, 1, 1)}},
    };
    struct Case {
        OnboardingStep step;
        std::optional<QRectF> rect;
    };
    const Case cases[] = {
        {stepAt(OnboardingTarget::bindingRow), QRectF(120, 224, 200, 22)},
        {stepAt(OnboardingTarget::openEditor), QRectF(105, 105, 40, 10)}, // its reference is not shown
        {stepAt(OnboardingTarget::bindingToggle), std::nullopt},
        {stepAt(OnboardingTarget::addBinding), std::nullopt},
        {{"untargeted", std::nullopt, OnboardingWindow::editor, "", false}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Labels any failure with the step's target, because the table is checked in one loop.
        SCOPED_TRACE(c.step.target ? toString(*c.step.target) : "no target");
        EXPECT_EQ(OnboardingAnchors::targetRect(c.step, anchors, rows), c.rect);
    }
}

} // namespace
} // namespace fw
