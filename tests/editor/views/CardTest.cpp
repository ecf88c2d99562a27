/*
 * Tests that a Card puts its title in capitals over its subtitle and shows a step badge only when
 * given a step. They also check that the card's FieldLabel captions keep their whole text and end
 * on one right edge, with an info dot only where help is given, and that the card draws white with
 * a hairline and an accent badge on the canvas. CardSheet builds and shows a real sheet, and each
 * test then finds the card's parts by object name.
 */
#include "editor/views/Card.h"

#include "editor/views/FieldLabel.h"
#include "support/PictureChecks.h"
#include "ui/InfoDot.h"
#include "ui/Theme.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace fw {
namespace {

// A card holding a grid of captions and fields, as the editor's cards do.
struct CardSheet {
    QWidget sheet;
    // A child of sheet, so it is deleted with it; these pointers do not own.
    Card* card;
    std::vector<FieldLabel*> labels;

    CardSheet(std::optional<int> step, const QString& title) {
        Theme::applySheetLook(sheet);
        auto* grid = new QWidget;
        auto* layout = new QGridLayout(grid);
        layout->setContentsMargins(0, 0, 0, 0);
        // Only the first row has help, so only it gets an info dot; the long second caption checks
        // that captions are not clipped yet still line up.
        const std::pair<QString, std::optional<QString>> rows[] = {
            {QStringLiteral("Fingers"), QStringLiteral("How many fingers touch.")},
            {QStringLiteral("Only in this application, while it is in front"), std::nullopt},
            {QStringLiteral("Name"), std::nullopt},
        };
        for (int r = 0; r < 3; ++r) {
            labels.push_back(new FieldLabel(rows[r].first, rows[r].second));
            layout->addWidget(labels.back(), r, 0);
            layout->addWidget(new QLineEdit, r, 1);
        }
        card = new Card(step, title, QStringLiteral("what runs it"), grid, &sheet);
        auto* outer = new QVBoxLayout(&sheet);
        outer->setContentsMargins(16, 16, 16, 16);
        outer->addWidget(card);
        // Showing at a fixed size runs the layouts, so the tests read real geometry.
        sheet.resize(620, 200);
        sheet.show();
    }
};

TEST(Card, ShowsTheTitleInCapitalsAndTheBadgeOnlyWithAStep) {
    const CardSheet numbered(2, QStringLiteral("Trigger"));
    EXPECT_EQ(numbered.card->findChild<QLabel*>("cardTitle")->text(), "TRIGGER");
    EXPECT_EQ(numbered.card->findChild<QLabel*>("cardSubtitle")->text(), "what runs it");
    const QWidget* badge = numbered.card->findChild<QWidget*>("cardBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->size(), QSize(18, 18));
    // With a step the badge takes the margin position; without one the title moves there instead.
    EXPECT_EQ(badge->x(), Card::margin);

    const CardSheet plain(std::nullopt, QStringLiteral("Palm rejection"));
    EXPECT_EQ(plain.card->findChild<QWidget*>("cardBadge"), nullptr);
    EXPECT_EQ(plain.card->findChild<QLabel*>("cardTitle")->x(), Card::margin);
    EXPECT_EQ(plain.card->findChild<QLabel*>("cardTitle")->text(), "PALM REJECTION");
}

TEST(FieldLabel, KeepsItsWholeCaptionAndLinesUpOnTheRightWithAnInfoDotOnlyForHelp) {
    const CardSheet shown(1, QStringLiteral("Bindings"));
    std::vector<int> rightEdges;
    for (const FieldLabel* label : shown.labels) {
        const auto* caption = label->findChild<QLabel*>("fieldLabelText");
        EXPECT_GE(caption->width(), QFontMetrics(caption->font()).horizontalAdvance(caption->text()))
            << caption->text().toStdString();
        const QWidget* last = label->findChild<InfoDot*>("fieldLabelInfo");
        if (last == nullptr) {
            last = caption;
        }
        // Mapping the point (width, 0) into the card gives the x just past the widget's right
        // edge, in one coordinate space for all three rows.
        rightEdges.push_back(last->mapTo(shown.card, QPoint(last->width(), 0)).x());
    }
    EXPECT_NE(shown.labels[0]->findChild<InfoDot*>("fieldLabelInfo"), nullptr);
    EXPECT_EQ(shown.labels[1]->findChild<InfoDot*>("fieldLabelInfo"), nullptr);
    EXPECT_EQ(rightEdges[0], rightEdges[1]);
    EXPECT_EQ(rightEdges[1], rightEdges[2]);
}

TEST(Card, DrawsAWhiteCardWithAnAccentBadgeOnTheCanvas) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    CardSheet shown(1, QStringLiteral("Bindings"));
    // RGB32 makes pixel() comparable with the opaque rgb() of theme colours.
    const QImage image = shown.sheet.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(FW_UI_SNAPSHOTS_DIR "/card.png");
    const QRect card = shown.card->geometry();
    // (4, 4) lies inside the sheet's 16-pixel margin, outside the card.
    EXPECT_EQ(image.pixel(4, 4), Theme::canvas().rgb());
    EXPECT_EQ(image.pixel(card.left() + 6, card.bottom() - 6), QColor(Qt::white).rgb());
    // The hairline, ink at 12 % over the card's edge, is darker than the canvas and the card beside it.
    const QColor hairline = image.pixelColor(card.left(), card.center().y());
    EXPECT_TRUE(
        near(hairline, blended(Theme::cardStroke(), blended(QColor(255, 255, 255, 128), Theme::canvas())), 4))
        << hairline.name().toStdString();
    const QWidget* badge = shown.card->findChild<QWidget*>("cardBadge");
    // Two pixels in from the badge's left edge at half height, in sheet coordinates because the
    // image is of the sheet.
    const QPoint badgeEdge = badge->mapTo(&shown.sheet, QPoint(2, badge->height() / 2));
    EXPECT_EQ(image.pixel(badgeEdge), Theme::sky().rgb());
    const auto* title = shown.card->findChild<QLabel*>("cardTitle");
    // The title's geometry is relative to the card, so it is shifted by the card's corner; more
    // than 15 dark pixels there means text was drawn.
    EXPECT_GT(countPixels(image, title->geometry().translated(card.topLeft()),
                          [](const QColor& c) { return c.lightness() < 200; }),
              15)
        << "the title drew";
}

} // namespace
} // namespace fw
