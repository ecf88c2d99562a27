/*
 * Checks how a HUD card sizes itself to its text and how it paints. The size tests build content
 * with HUDContentView::make and ask HUDCard::fittedSize for its size, then take away the padding
 * constants to get the text's own extent. The paint test grabs a real card widget into an ARGB32
 * image and reads its pixels.
 */
#include "app/ui/HUDCard.h"

#include <QImage>
#include <gtest/gtest.h>
#include <string>

namespace fw {
namespace {

// The padding lies on both sides, so the text's own width is the fitted width less twice the
// horizontal padding.
constexpr double paddingWidth = 2 * HUDContentView::horizontalPadding;
constexpr double paddingHeight = 2 * HUDContentView::verticalPadding;

// The empty braces leave every style at its default, so only the two texts vary between calls.
QSizeF fitted(const std::string& title, const std::string& subtitle) {
    return HUDCard::fittedSize(HUDContentView::make(title, subtitle, {}));
}

TEST(HUDCard, AShortTextMakesACardJustWideEnough) {
    const QSizeF size = fitted("Saved", "");
    EXPECT_GT(size.width(), paddingWidth + 20);
    EXPECT_LT(size.width(), 200);
    EXPECT_GT(size.height(), paddingHeight + 20); // one 28-point line
    EXPECT_LT(size.height(), paddingHeight + 50);
}

TEST(HUDCard, LongTextsWrapWithinTheProposedWidth) {
    // One line's height, taken from a single short word, is the yardstick for counting wrapped
    // lines.
    const double oneLine = fitted("Word", "").height() - paddingHeight;
    const std::string sentence = "A title that is far too long to fit on one line of the card, so it wraps";
    // A 200-character word has no space to break at, yet the width must still stay within
    // proposedWidth.
    const std::string word(200, 'x');
    for (const auto& title : {sentence, word}) {
        SCOPED_TRACE(title);
        const QSizeF size = fitted(title, "");
        EXPECT_LE(size.width(), HUDContentView::proposedWidth);
        EXPECT_GT(size.width(), HUDContentView::proposedWidth - 100);
        EXPECT_GE(size.height() - paddingHeight, 2 * oneLine);
    }
}

TEST(HUDCard, AnEmptyTextTakesNoLineAndNoSpacing) {
    const double titleLine = fitted("T", "").height() - paddingHeight;
    // Dropping the title removes both its line and the spacing between title and subtitle, within
    // a point of rounding.
    EXPECT_NEAR(fitted("T", "x").height() - fitted("", "x").height(), titleLine + HUDContentView::spacing, 1);
    EXPECT_EQ(fitted("T", "x").width(), fitted("T", "").width());
}

TEST(HUDCard, TextIsPlainAndKeepsItsLineBreaks) {
    // Rendered as markup, "<b>x</b>" would show one bold x; being over 20 wider shows the tags
    // print as characters.
    EXPECT_GT(fitted("<b>x</b>", "").width(), fitted("x", "").width() + 20);
    EXPECT_GT(fitted("one\ntwo", "").height(), fitted("one two", "").height() + 20);
    // After the break each line holds a single word, so the card is narrower than the one-line
    // "one two".
    EXPECT_LT(fitted("one\ntwo", "").width(), fitted("one two", "").width());
}

TEST(HUDCard, PaintsTheRoundedCardInTheBackgroundColourAndTheTextInTheTextColour) {
    HUDConfig config;
    // 0.2, 0.4 and 0.6 scale by 255 to 51, 102 and 153, the colour the padding check reads.
    config.background = HUDColor{0.2, 0.4, 0.6, 1};
    config.textColor = HUDColor{1, 0.8, 0, 1};
    config.cornerRadius = 12;
    HUDCard card(HUDContentView::make("Title", "Subtitle", config));
    const QImage image = card.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The grabbed image has the shadow margin on every side, so it is the fitted size grown by
    // twice the margin each way.
    const int margin = HUDCard::shadowMargin;
    EXPECT_EQ(image.size(), (HUDCard::fittedSize(HUDContentView::make("Title", "Subtitle", config)).toSize() +
                             QSize(2 * margin, 2 * margin)));

    // In the left padding, halfway down: only the background.
    EXPECT_EQ(image.pixelColor(margin + 10, image.height() / 2), QColor(51, 102, 153));
    // The card's very corner lies outside its rounding.
    EXPECT_LT(image.pixelColor(margin, margin).alpha(), 128);
    // Only pixels exactly in the text colour (1, 0.8, 0 as 255, 204, 0) count; antialiased edges
    // blend and are left out, so more than 50 means solid glyphs were drawn.
    int textPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            textPixels += image.pixelColor(x, y) == QColor(255, 204, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(textPixels, 50);
}

} // namespace
} // namespace fw
