/*
 * Checks the program's fixed theme values. These are its named colours against their hex values,
 * its fonts' pixel sizes and weights, its light and dark palettes, and how the desktop's look is
 * read from the application palette. The tests only read the theme's statics, except the last one,
 * which swaps the global palette and restores the saved one when it is done.
 */
#include "ui/Theme.h"

#include <QApplication>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(Theme, ColoursAreTheProgramsOwn) {
    const std::pair<QColor, QRgb> cases[] = {
        {Theme::sky(), 0x3574B5},       {Theme::ink(), 0x202C39},  {Theme::ink2(), 0x283845},
        {Theme::tangerine(), 0xE07A3F}, {Theme::mint(), 0xF6FFF8}, {Theme::canvas(), 0xF4F5F6},
    };
    for (const auto& [colour, hex] : cases) {
        // Masking with 0xFFFFFF compares only the red, green and blue bytes, so a colour's alpha
        // cannot fail the check; the expected hex is printed on failure.
        EXPECT_EQ(colour.rgb() & 0xFFFFFF, hex) << std::hex << hex;
    }
    // rgb() carries the alpha byte along, so this compares colour only; the next line checks the
    // stroke's opacity of about 12%.
    EXPECT_EQ(Theme::cardStroke().rgb(), Theme::ink().rgb());
    EXPECT_NEAR(Theme::cardStroke().alphaF(), 0.12, 0.005);
}

TEST(Theme, FontsHaveFixedPixelSizesButTheMonospacedBodyFollowsTheDesktop) {
    struct Case {
        const QFont* font;
        int pixels;
        QFont::Weight weight;
    };
    const Case cases[] = {
        {&Theme::fontCaption(), 10, QFont::Normal},     {&Theme::fontCaptionBold(), 10, QFont::DemiBold},
        {&Theme::fontSmall(), 11, QFont::Normal},       {&Theme::fontSmallSemibold(), 11, QFont::DemiBold},
        {&Theme::fontBody(), 12, QFont::Normal},        {&Theme::fontBodySemibold(), 12, QFont::DemiBold},
        {&Theme::fontTitle(), 14, QFont::DemiBold},     {&Theme::fontMonoSmall(), 11, QFont::Normal},
        {&Theme::fontMonoCaption(), 10, QFont::Normal}, {&Theme::fontBadge(), 11, QFont::Bold},
        {&Theme::fontChevron(), 8, QFont::DemiBold},    {&Theme::fontIconLarge(), 26, QFont::Normal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.font->pixelSize(), c.pixels) << c.font->toString().toStdString();
        EXPECT_EQ(c.font->weight(), c.weight) << c.font->toString().toStdString();
    }
    // The plain monospaced font has no fixed size: it must resolve to the pixel size of the
    // desktop's application font, as QFontInfo reports it.
    EXPECT_EQ(Theme::fontMono().pixelSize(), QFontInfo(QApplication::font()).pixelSize());
    EXPECT_EQ(Theme::fontMono().weight(), QFont::Normal);
    EXPECT_TRUE(QFontInfo(Theme::fontMonoSmall()).fixedPitch());
}

TEST(Theme, EachLookDrawsAlikeInActiveAndInactiveWindowsAndTellsDisabledText) {
    for (const Look look : {Look::light, Look::dark}) {
        const QPalette palette = Theme::palette(look);
        for (const auto role :
             {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::Highlight}) {
            // Active and Inactive must match so that a window does not change colour when it loses
            // focus.
            EXPECT_EQ(palette.color(QPalette::Active, role), palette.color(QPalette::Inactive, role));
        }
        EXPECT_NE(palette.color(QPalette::Disabled, QPalette::Text),
                  palette.color(QPalette::Active, QPalette::Text));
        EXPECT_EQ(palette.color(QPalette::Highlight), Theme::sky());
    }
    EXPECT_EQ(Theme::palette(Look::light).color(QPalette::Window), Theme::canvas());
    // Lightness runs from 0 to 255; the dark window colour must stay below 80.
    EXPECT_LT(Theme::palette(Look::dark).color(QPalette::Window).lightness(), 80);
}

TEST(Theme, TheDesktopsLookComesFromItsWindowColour) {
    const QPalette desktop = QApplication::palette();
    QApplication::setPalette(Theme::palette(Look::dark));
    EXPECT_EQ(Theme::desktopLook(), Look::dark);
    QApplication::setPalette(Theme::palette(Look::light));
    EXPECT_EQ(Theme::desktopLook(), Look::light);
    // Puts the saved desktop palette back so later tests do not run under the dark or light one.
    QApplication::setPalette(desktop);
}

} // namespace
} // namespace fw
