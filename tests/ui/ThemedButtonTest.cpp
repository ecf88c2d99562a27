/*
 * Tests the themed button's hover tint and keyboard focus ring by grabbing the rendered button and
 * reading its pixels, and checks the chip hover highlight's geometry. The buttons sit in a shown
 * window so that mouse moves and Tab key clicks reach them. blend computes the colour an overlay
 * at a given opacity should give, and expectNear allows 2 per channel for rounding and
 * antialiasing.
 */
#include "ui/ThemedButton.h"

#include "ui/HoverHighlight.h"
#include "ui/Theme.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace fw {
namespace {

QColor blend(const QColor& below, const QColor& over, double alpha) {
    const auto mix = [&](int a, int b) { return static_cast<int>(std::lround(a * (1 - alpha) + b * alpha)); };
    return QColor(mix(below.red(), over.red()), mix(below.green(), over.green()),
                  mix(below.blue(), over.blue()));
}

void expectNear(const QColor& actual, const QColor& expected) {
    EXPECT_NEAR(actual.red(), expected.red(), 2);
    EXPECT_NEAR(actual.green(), expected.green(), 2);
    EXPECT_NEAR(actual.blue(), expected.blue(), 2);
}

TEST(ThemedButton, HoverLaysWhiteOnAProminentButtonAndInkOnAPlainOneAndVanishesAtOnce) {
    QWidget window;
    window.setPalette(Theme::palette(Look::light));
    auto* prominent = new ThemedButton("Keep", true, &window);
    auto* plain = new ThemedButton("Quit", false, &window);
    auto* away = new QWidget(&window);
    prominent->setGeometry(10, 10, 100, 24);
    plain->setGeometry(10, 50, 100, 24);
    away->setGeometry(10, 90, 100, 24);
    window.resize(200, 130);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Case {
        ThemedButton* button;
        QColor fill, overlay;
        double alpha;
    };
    for (const Case& c :
         {Case{prominent, Theme::sky(), Qt::white, 0.12}, Case{plain, Qt::white, Theme::ink(), 0.05}}) {
        SCOPED_TRACE(c.button->text().toStdString());
        // Pixel (8, 12) lies near the left end of a 24-high button at half height, clear of the
        // centred label.
        const auto middle = [&] { return c.button->grab().toImage().pixelColor(8, 12); };
        expectNear(middle(), c.fill);
        // Moving onto the button must set the hover state and tint the fill at once, with no wait
        // before the next grab.
        QTest::mouseMove(c.button, QPoint(50, 12));
        EXPECT_TRUE(c.button->hover().hovering());
        expectNear(middle(), blend(c.fill, c.overlay, c.alpha));
        // Moving onto the sibling widget leaves the button, and the very next grab must show the
        // bare fill again: the tint vanishes with no fade.
        QTest::mouseMove(away, QPoint(50, 12));
        EXPECT_FALSE(c.button->hover().hovering());
        expectNear(middle(), c.fill);
    }
}

// Tab then Space presses a button: the person must see which one first.
TEST(ThemedButton, TheKeyboardsFocusShowsARingAndAClicksDoesNot) {
    QWidget window;
    window.setPalette(Theme::palette(Look::light));
    auto* plain = new ThemedButton("Reload profile", false, &window);
    auto* prominent = new ThemedButton("Open Profile Editor…", true, &window);
    auto* quit = new ThemedButton("Quit Fernwright", false, &window);
    plain->setGeometry(10, 10, 140, 24);
    prominent->setGeometry(10, 50, 140, 24);
    quit->setGeometry(10, 90, 140, 24);
    window.resize(160, 124);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto looks = [](ThemedButton* button) { return button->grab().toImage(); };
    // These images are taken before any button has focus, for comparison once a ring has come and
    // gone.
    const QImage prominentAtRest = looks(prominent), quitAtRest = looks(quit);

    QTest::mouseClick(quit, Qt::LeftButton);
    ASSERT_TRUE(quit->hasFocus());
    // Focus given by a mouse click draws no ring.
    EXPECT_FALSE(quit->showsFocus()) << "a click's focus";
    QTest::mouseMove(&window, QPoint(155, 5)); // off every button, so no hover tints them

    QTest::keyClick(&window, Qt::Key_Tab); // round to the first
    ASSERT_TRUE(plain->hasFocus());
    EXPECT_TRUE(plain->showsFocus());
    // The ring sits on the plain button's edge, in the accent, and inside the filled one's edge, in white.
    expectNear(looks(plain).pixelColor(70, 1), window.palette().color(QPalette::Highlight));
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(prominent->hasFocus());
    EXPECT_TRUE(prominent->showsFocus());
    EXPECT_FALSE(plain->showsFocus());
    expectNear(looks(prominent).pixelColor(70, 2), Qt::white);
    // The ring must change the filled button's image, not just a single sampled pixel.
    EXPECT_NE(looks(prominent), prominentAtRest);
    // The snapshot is written to a directory fixed at build time, so the ring can be looked at by
    // eye.
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    window.grab().save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/themed-button-focus.png"));
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_EQ(looks(prominent), prominentAtRest) << "the ring leaves with the focus";
    // Quit now has focus from the keyboard, so it wears the ring.
    EXPECT_NE(looks(quit), quitAtRest);

    // The keyboard was used, and yet a click's focus shows no ring, nor keeps the ring of the button clicked.
    QTest::mouseClick(prominent, Qt::LeftButton);
    ASSERT_TRUE(prominent->hasFocus());
    EXPECT_FALSE(prominent->showsFocus());
    // Clicking another button takes the focus, and with it the ring, off quit.
    EXPECT_EQ(looks(quit), quitAtRest);
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(quit->hasFocus());
    EXPECT_TRUE(quit->showsFocus());
    QTest::mouseClick(quit, Qt::LeftButton);
    EXPECT_FALSE(quit->showsFocus());
    QTest::mouseMove(&window, QPoint(155, 5));
    // After the click and a move off the button, quit looks exactly as it did at rest: no ring and
    // no lingering hover tint.
    EXPECT_EQ(looks(quit), quitAtRest);
}

TEST(HoverHighlight, AChipsHighlightIsACapsuleThatTakesNoClicks) {
    QWidget chip;
    chip.resize(80, 20);
    HoverHighlight& highlight = HoverHighlight::forChip(chip, true);
    // The overlay lets clicks pass through to the chip beneath it.
    EXPECT_TRUE(highlight.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(highlight.geometry(), chip.rect());
    chip.show();
    // The resize comes after show, so the highlight must follow later size changes and not just
    // take the size once.
    chip.resize(120, 30);
    EXPECT_EQ(highlight.geometry(), chip.rect()) << "follows the view's size";
}

} // namespace
} // namespace fw
