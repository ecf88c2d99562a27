/*
 * Checks how HUDContentView::make turns a title, a subtitle and a HUDConfig into what the overlay
 * draws: defaults for members left empty, a chosen text colour taken as given, black or white text
 * picked from the background otherwise, and sizes and colour channels brought into range.
 */
#include "actions/HUDContentView.h"

#include <gtest/gtest.h>
#include <limits>

namespace fw {
namespace {

const HUDColor white{1, 1, 1, 1};
const HUDColor black{0, 0, 0, 1};

TEST(HUDContentView, AbsentMembersTakeTheOverlayDefaults) {
    const auto content = HUDContentView::make("Title", "Subtitle", {});
    EXPECT_EQ(content.title, "Title");
    EXPECT_EQ(content.subtitle, "Subtitle");
    EXPECT_EQ(content.titleSize, 28);
    EXPECT_EQ(content.subtitleSize, 15);
    EXPECT_EQ(content.cornerRadius, 16);
    EXPECT_EQ(content.background, (HUDColor{0.08, 0.08, 0.1, 0.75}));
    EXPECT_EQ(content.textColor, white);
    // With the automatic text colour the subtitle opacity is 0.85; the chosen colour in the next
    // test gets 1.
    EXPECT_EQ(content.subtitleOpacity, 0.85);
}

TEST(HUDContentView, AChosenTextColourIsUsedAsIsForBothLines) {
    HUDConfig config;
    config.textColor = HUDColor{0.2, 0.4, 0.6, 0.9};
    // A white background would pick black text automatically, so the kept colour shows the choice
    // wins over it.
    config.background = white;
    const auto content = HUDContentView::make("T", "S", config);
    EXPECT_EQ(content.textColor, (HUDColor{0.2, 0.4, 0.6, 0.9}));
    EXPECT_EQ(content.subtitleOpacity, 1);
}

TEST(HUDContentView, AutomaticTextIsBlackOnlyOnALightMostlyOpaqueBackground) {
    struct Case {
        HUDColor background;
        HUDColor text;
    };
    // Opacity must exceed 0.4, and the channels are weighed with green most: (0.2,0.9,0.2) gets
    // black while (0.9,0.2,0.9) gets white; the default background gets white.
    const Case cases[] = {
        {white, black},
        {{1, 1, 1, 0.4}, white}, // the opacity must exceed 0.4
        {{1, 1, 1, 0.41}, black},
        {{0.2, 0.9, 0.2, 1}, black}, // green weighs most
        {{0.9, 0.2, 0.9, 1}, white},
        {HUDContentView::defaultBackground, white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.background.r << " " << c.background.g << " " << c.background.b
                                        << " " << c.background.a);
        EXPECT_EQ(automaticTextColor(c.background), c.text);
        HUDConfig config;
        config.background = c.background;
        EXPECT_EQ(HUDContentView::make("T", "", config).textColor, c.text);
    }
}

TEST(HUDContentView, ValuesOutOfRangeAreBroughtIntoRange) {
    HUDConfig config;
    config.titleSize = -4;
    config.subtitleSize = 1e9;
    config.cornerRadius = -1;
    // Each channel is clamped to 0–1 and a NaN opacity becomes 0; sizes are kept between 1 and
    // largestSize and the corner radius at 0 or more.
    config.background = HUDColor{2, -1, 0.5, std::numeric_limits<double>::quiet_NaN()};
    config.textColor = HUDColor{1.5, 0.5, -0.5, 7};
    const auto content = HUDContentView::make("T", "S", config);
    EXPECT_EQ(content.titleSize, 1);
    EXPECT_EQ(content.subtitleSize, HUDContentView::largestSize);
    EXPECT_EQ(content.cornerRadius, 0);
    EXPECT_EQ(content.background, (HUDColor{1, 0, 0.5, 0}));
    EXPECT_EQ(content.textColor, (HUDColor{1, 0.5, 0, 1}));
    // A hand-edited size far beyond any float is clamped while still a double.
    config.titleSize = 1e300;
    config.cornerRadius = std::numeric_limits<double>::infinity();
    const auto huge = HUDContentView::make("T", "S", config);
    EXPECT_EQ(huge.titleSize, HUDContentView::largestSize);
    EXPECT_EQ(huge.cornerRadius, HUDContentView::largestSize);
}

} // namespace
} // namespace fw
