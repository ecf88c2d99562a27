#include "editor/views/KindPicker.h"

#include "FakeMenuPresenter.h"
#include "editor/views/LazyPopup.h"
#include "support/PictureChecks.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace fw {
namespace {

// The glow fades in and out; a picture is taken once it stands near its brightest, so the test does not
// depend on how fast the machine runs the animation.
QImage atBrightestGlow(QWidget& sheet, const KindPicker& picker) {
    const QPoint outside = picker.mapTo(&sheet, picker.popup().geometry().topLeft()) + QPoint(-1, 12);
    QImage image;
    const bool bright = QTest::qWaitFor(
        [&] {
            image = sheet.grab().toImage();
            return near(image.pixelColor(outside), Theme::sky(), 50);
        },
        10000);
    EXPECT_TRUE(bright) << "the glow never brightened";
    return image;
}

// A person tabbing must tell where the focus is while a chooser glows: the glow lies outside the chooser in
// the accent, the focus ring inside its edge in the ink, and each shows without the other.
TEST(KindPicker, TheGlowAndTheFocusRingLookApartAndShowTogether) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    FakeMenuPresenter menus;
    QWidget sheet;
    Theme::applySheetLook(sheet);
    KindPicker picker(menus, {{"tap", "Tap"}, {"swipe", "Swipe"}}, 160, {}, &sheet);
    picker.move(20, 20);
    auto* before = new QWidget(&sheet);
    before->setFocusPolicy(Qt::TabFocus);
    before->setGeometry(0, 0, 4, 4);
    sheet.resize(220, 70);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    const LazyPopup& popup = picker.popup();
    const QPoint inside = popup.mapTo(&sheet, QPoint(1, LazyPopup::height / 2));
    const QColor insideAtRest = sheet.grab().toImage().pixelColor(inside);

    picker.show("", true);
    const QImage glowing = atBrightestGlow(sheet, picker);
    glowing.save(FW_UI_SNAPSHOTS_DIR "/kind-picker-glow.png");
    EXPECT_EQ(glowing.pixelColor(inside), insideAtRest) << "the glow leaves the chooser's own edge alone";

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(popup.hasFocus());
    const QImage both = atBrightestGlow(sheet, picker);
    both.save(FW_UI_SNAPSHOTS_DIR "/kind-picker-glow-and-focus.png");
    EXPECT_TRUE(near(both.pixelColor(inside), Theme::ink(), 40)) << "the ring";
    EXPECT_FALSE(near(Theme::ink(), Theme::sky(), 120)) << "the ring and the glow differ in colour";

    picker.show("tap", false);
    const QImage focusOnly = sheet.grab().toImage();
    EXPECT_TRUE(near(focusOnly.pixelColor(inside), Theme::ink(), 40));
    const QPoint outside = popup.mapTo(&sheet, QPoint(-1, 12));
    EXPECT_EQ(focusOnly.pixel(outside), Theme::canvas().rgb()) << "no glow without the editor's call";
}

} // namespace
} // namespace fw
