#include "ui/ThemedButton.h"

#include "ui/HoverHighlight.h"
#include "ui/Theme.h"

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
        const auto middle = [&] { return c.button->grab().toImage().pixelColor(8, 12); };
        expectNear(middle(), c.fill);
        QTest::mouseMove(c.button, QPoint(50, 12));
        EXPECT_TRUE(c.button->hover().hovering());
        expectNear(middle(), blend(c.fill, c.overlay, c.alpha));
        QTest::mouseMove(away, QPoint(50, 12));
        EXPECT_FALSE(c.button->hover().hovering());
        expectNear(middle(), c.fill);
    }
}

TEST(HoverHighlight, AChipsHighlightIsACapsuleThatTakesNoClicks) {
    QWidget chip;
    chip.resize(80, 20);
    HoverHighlight& highlight = HoverHighlight::forChip(chip, true);
    EXPECT_TRUE(highlight.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(highlight.geometry(), chip.rect());
    chip.show();
    chip.resize(120, 30);
    EXPECT_EQ(highlight.geometry(), chip.rect()) << "follows the view's size";
}

} // namespace
} // namespace fw
