#include "editor/views/BandButton.h"

#include "support/PictureChecks.h"
#include "ui/Theme.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(BandButton, TheKeyboardsFocusRingsAButtonOfTheBandAndSpacePressesIt) {
    QWidget band;
    band.setPalette(Theme::palette(Look::dark));
    band.setAutoFillBackground(true);
    const BandButton::Look look{.fill = Theme::ink2(),
                                .content = Theme::mint(),
                                .font = Theme::fontBody(),
                                .symbolFont = Theme::fontBody()};
    BandButton first(std::nullopt, QStringLiteral("Bindings"), std::nullopt, &band);
    BandButton second(Symbol::questionMark, {}, std::nullopt, &band);
    for (BandButton* button : {&first, &second}) {
        button->setLook(look);
        button->resize(button->sizeHint());
    }
    second.move(first.width() + 12, 0);
    band.resize(second.geometry().right() + 10, first.height());
    band.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&band));
    // The middle of the left edge, where the capsule's outline runs.
    const auto edge = [](BandButton& button) {
        return button.grab().toImage().pixelColor(1, button.height() / 2);
    };
    const QColor atRest = edge(second);

    QTest::mouseClick(&first, Qt::LeftButton);
    ASSERT_TRUE(first.hasFocus());
    EXPECT_FALSE(near(edge(first), Theme::mint(), 40)) << "a click's focus";
    QTest::keyClick(&first, Qt::Key_Tab);
    ASSERT_TRUE(second.hasFocus());
    EXPECT_TRUE(near(edge(second), Theme::mint(), 40)) << "the keyboard's ring";

    QSignalSpy pressed(&second, &QAbstractButton::clicked);
    QTest::keyClick(&second, Qt::Key_Space);
    EXPECT_EQ(pressed.count(), 1);

    QTest::mouseClick(&second, Qt::LeftButton);
    EXPECT_EQ(edge(second), atRest) << "a click ends the keyboard's ring";
}

} // namespace
} // namespace fw
