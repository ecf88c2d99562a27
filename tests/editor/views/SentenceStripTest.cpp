#include "editor/views/SentenceStrip.h"

#include "editor/views/Tint.h"
#include "editor/views/VideoPlaceholder.h"
#include "support/PictureChecks.h"
#include "ui/Theme.h"

#include <QDir>
#include <QImage>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace fw {
namespace {

constexpr int stripWidth = 560;

// A strip on the canvas, drawn.
struct ShownStrip {
    QWidget sheet;
    SentenceStrip* strip;

    explicit ShownStrip(SentenceStrip::Content content) {
        Theme::applySheetLook(sheet);
        strip = new SentenceStrip(&sheet);
        strip->setContent(std::move(content));
        strip->setGeometry(0, 0, stripWidth, strip->sizeHint().height());
        sheet.resize(stripWidth, strip->height());
        sheet.show();
    }
    QImage picture() { return sheet.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

int inkOf(const QImage& image, const QRect& area, const QColor& colour) {
    return countPixels(image, area, [&](const QColor& c) { return near(c, colour, 40); });
}

// In a window too short to spare the empty lines, the strip holds the notes it shows one under the other,
// and grows by a line when a note comes.
TEST(SentenceStrip, CompactItHoldsOnlyTheNotesItShows) {
    const QString sentence = QStringLiteral("When you swipe up, Fernwright will maximize the window.");
    ShownStrip strip({.sentence = sentence, .crossProfile = QStringLiteral("Also defined in “Home”.")});
    const int whole = strip.strip->sizeHint().height();
    strip.strip->setCompact(true);
    const int oneNote = strip.strip->lineRect(1).bottom() + 1 + SentenceStrip::marginY;
    EXPECT_EQ(strip.strip->sizeHint().height(), oneNote);
    EXPECT_LT(oneNote, whole);
    strip.strip->resize(stripWidth, oneNote);
    const QColor paleMint = blended(atOpacity(Theme::mint(), 0.75), Theme::ink2());
    EXPECT_GT(inkOf(strip.picture(), strip.strip->lineRect(1), paleMint), 20) << "the note moved up";

    strip.strip->setContent({.sentence = sentence,
                             .conflict = QStringLiteral("This trigger is already used by “Mail”."),
                             .crossProfile = QStringLiteral("Also defined in “Home”.")});
    EXPECT_EQ(strip.strip->sizeHint().height(),
              strip.strip->lineRect(2).bottom() + 1 + SentenceStrip::marginY);
    strip.strip->setContent({.sentence = sentence});
    EXPECT_EQ(strip.strip->sizeHint().height(),
              strip.strip->lineRect(0).bottom() + 1 + SentenceStrip::marginY);
    strip.strip->setCompact(false);
    EXPECT_EQ(strip.strip->sizeHint().height(), whole);
}

TEST(SentenceStrip, KeepsItsHeightAndShowsOnlyTheNotesItHas) {
    ShownStrip bare({.sentence = QStringLiteral("When you swipe up, Fernwright will maximize the window.")});
    ShownStrip full({.sentence = QStringLiteral("When you swipe up, Fernwright will maximize the window."),
                     .conflict = QStringLiteral("This trigger is already used by “Mail”."),
                     .systemWarning = QStringLiteral("The desktop also reacts to this swipe."),
                     .crossProfile = QStringLiteral("Also defined in “Home”.")});
    EXPECT_EQ(bare.strip->sizeHint().height(), full.strip->sizeHint().height());
    EXPECT_EQ(full.strip->lineRect(3).bottom() + 1 + SentenceStrip::marginY, full.strip->height());

    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    const QImage bareImage = bare.picture();
    const QImage fullImage = full.picture();
    fullImage.save(FW_UI_SNAPSHOTS_DIR "/sentence-strip.png");
    EXPECT_EQ(fullImage.pixel(stripWidth / 2, 3), Theme::ink2().rgb());
    const QColor paleMint = blended(atOpacity(Theme::mint(), 0.75), Theme::ink2());
    for (int line = 1; line <= 3; ++line) {
        EXPECT_EQ(inkOf(bareImage, bare.strip->lineRect(line), Theme::mint()), 0)
            << "line " << line << " is empty";
    }
    EXPECT_GT(inkOf(bareImage, bare.strip->lineRect(0), Theme::mint()), 30) << "the sentence drew";
    EXPECT_GT(inkOf(fullImage, full.strip->lineRect(1), Theme::tangerine()), 20)
        << "the conflict, in tangerine";
    EXPECT_EQ(inkOf(fullImage, full.strip->lineRect(2), Theme::tangerine()), 0);
    EXPECT_GT(inkOf(fullImage, full.strip->lineRect(2), paleMint), 20);
    EXPECT_GT(inkOf(fullImage, full.strip->lineRect(3), paleMint), 20);
}

TEST(SentenceStrip, ADisabledBindingEndsItsLineInAPalerNote) {
    const QString longSentence =
        QStringLiteral("When you swipe up with three fingers on the trackpad, Fernwright "
                       "will move the front window to the zone to the right of it and "
                       "keep going until the edge.");
    ShownStrip on({.sentence = longSentence});
    ShownStrip off({.sentence = longSentence, .disabled = true});
    const QRect line = off.strip->lineRect(0);
    const QRect tail(line.right() - 60, line.top(), 60, line.height());
    const QColor paler = blended(atOpacity(Theme::mint(), 0.5), Theme::ink2());
    EXPECT_GT(inkOf(off.picture(), tail, paler), 15) << "the suffix stays on the cut line";
    EXPECT_EQ(countPixels(on.picture(), QRect(line.left(), line.bottom() + 2, line.width(), 6),
                          [](const QColor& c) { return c.lightness() > 160; }),
              0)
        << "a long sentence stays on one line";
    EXPECT_TRUE(off.strip->accessibleDescription().contains(SentenceStrip::disabledSuffix));
}

TEST(VideoPlaceholder, IsADashedBoxNamingTheKind) {
    QWidget sheet;
    Theme::applySheetLook(sheet);
    sheet.resize(300, 220);
    auto* box = new VideoPlaceholder(QStringLiteral("Swipe"), &sheet);
    box->move(10, 10);
    sheet.show();
    EXPECT_EQ(box->size(), QSize(190, 170));
    EXPECT_EQ(box->caption().toStdString(), "“Swipe” demonstration");
    EXPECT_EQ(VideoPlaceholder(QStringLiteral("A very long kind name, kept whole")).caption().toStdString(),
              "“A very long kind name, kept whole” demonstration");

    const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    image.save(FW_UI_SNAPSHOTS_DIR "/video-placeholder.png");
    // Dashes along the top edge: some darker, some canvas-coloured.
    int dash = 0, gap = 0;
    for (int x = 12; x < 178; ++x) {
        const QColor c = image.pixelColor(x, 0);
        (c.lightness() < Theme::canvas().lightness() - 20 ? dash : gap) += 1;
    }
    EXPECT_GT(dash, 40);
    EXPECT_GT(gap, 30);
    EXPECT_GT(
        countPixels(image, QRect(70, 30, 50, 60), [](const QColor& c) { return near(c, Theme::sky(), 30); }),
        100)
        << "the play symbol";
    EXPECT_GT(countPixels(image, QRect(20, 95, 150, 60), [](const QColor& c) { return c.lightness() < 170; }),
              40)
        << "the two captions drew";
}

} // namespace
} // namespace fw
