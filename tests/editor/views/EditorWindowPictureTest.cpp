#include "EditorWindowRig.h"
#include "editor/views/BindingDetailPane.h"
#include "editor/views/BindingsPane.h"
#include "editor/views/EditorView.h"
#include "editor/views/SentenceStrip.h"
#include "support/PictureChecks.h"
#include "ui/Theme.h"

#include <QDir>
#include <QScrollArea>
#include <QTableView>

namespace fw {
namespace {

class EditorWindowPictureTest : public EditorWindowRig {
protected:
    QImage picture(const QString& name) {
        QWidget& window = *controller.window();
        QCoreApplication::sendPostedEvents(); // the layout follows the texts that changed
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/editor-%1.png").arg(name));
        return image;
    }
    QRect placeOf(const char* name) const {
        const QWidget* widget = find(name);
        return {widget->mapTo(controller.window(), QPoint()), widget->size()};
    }
};

TEST_F(EditorWindowPictureTest, TheEditorIsLightUnderItsDarkHeaderWhateverTheDesktopsLook) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    twoProfiles();
    desktop.userDefaults().set("showAdvancedToggle", true);
    const QPalette desktopPalette = QApplication::palette();
    QImage shots[2];
    for (const Look look : {Look::light, Look::dark}) {
        SCOPED_TRACE(look == Look::dark ? "dark desktop" : "light desktop");
        QApplication::setPalette(Theme::palette(look));
        controller.show();
        const QImage image = picture(look == Look::dark ? "dark" : "light");
        shots[static_cast<int>(look)] = image;
        EXPECT_EQ(image.size(), QSize(1000, 840));
        const QRect header = placeOf("editorHeader");
        EXPECT_EQ(image.pixel(2, 2), Theme::ink().rgb()) << "the band";
        EXPECT_EQ(image.pixel(2, header.bottom() + 20), Theme::canvas().rgb()) << "the canvas below";
        // The shown tab's chip is filled with the accent and labelled in white.
        const QRect chip = placeOf("tabBindings");
        EXPECT_EQ(image.pixel(chip.left() + chip.height() / 2, chip.top() + 2), Theme::sky().rgb());
        EXPECT_GT(countPixels(image, chip, [](const QColor& c) { return near(c, Qt::white, 30); }), 20);
        // The profile's name drew in mint on its chip.
        EXPECT_GT(
            countPixels(image, placeOf("profilePicker"), [](const QColor& c) { return c.lightness() > 180; }),
            40);
        EXPECT_EQ(find("combinedNote")->isVisible(), false);
        // Disabled while clean, Save & Reload still shows its label over its dimmed fill.
        const QRect save = placeOf("saveButton");
        const QColor fill = image.pixelColor(save.left() + 3, save.center().y());
        EXPECT_GT(
            countPixels(image, save, [&](const QColor& c) { return c.lightness() > fill.lightness() + 40; }),
            20);
        controller.window()->close();
        QTest::qWait(0);
    }
    EXPECT_EQ(shots[0], shots[1]);

    QApplication::setPalette(desktopPalette);
    controller.show();
    controller.state()->requestSwitch(combinedViewID);
    const QImage combined = picture("combined");
    EXPECT_TRUE(find("combinedNote")->isVisible());
    EXPECT_GT(
        countPixels(combined, placeOf("combinedNote"), [](const QColor& c) { return c.lightness() > 120; }),
        40)
        << "the note drew";
}

// On a 1366 × 768 laptop under a 28-pixel panel, and on a roomier screen, the sentence strip stays whole
// with its conflict line and the list shows at least five rows; on the laptop the detail area gives way
// (its cards scroll), on the roomier screen it has its full height.
TEST_F(EditorWindowPictureTest, OnALaptopScreenTheStripAndFiveRowsStayWholeAndTheCardsScroll) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    using namespace ProfileJson;
    std::vector<Json> clashing;
    for (int i = 0; i < 7; ++i) {
        clashing.push_back(binding(swipe(3, "up"), action("maximize")));
    }
    put("work", profile("Work", clashing));
    store.bootstrap();
    controller.show();
    struct Case {
        const char* name;
        QRect area;
        bool detailShortened;
    };
    const Case cases[] = {{"1366x768", {0, 28, 1366, 740}, true}, {"1600x1000", {0, 28, 1600, 972}, false}};
    for (const Case& screen : cases) {
        SCOPED_TRACE(screen.name);
        controller.window()->placeOn(screen.area);
        QApplication::processEvents();
        const QImage image = picture(QString::fromLatin1(screen.name));
        const QRect window = controller.window()->rect();
        const QRect strip = placeOf("sentenceStrip");
        EXPECT_TRUE(window.contains(strip));
        EXPECT_EQ(strip.height(), find("sentenceStrip")->sizeHint().height());
        EXPECT_GE(window.bottom() - strip.bottom(), 12) << "its margin below too";
        EXPECT_GT(countPixels(image, strip, [](const QColor& c) { return near(c, Theme::tangerine(), 40); }),
                  10)
            << "the conflict line shows";
        EXPECT_GE(find<QTableView>("bindingsTable")->viewport()->height(), 5 * 28) << "five rows";
        EXPECT_EQ(find("detailPane")->height() < BindingDetailPane::fullHeight, screen.detailShortened);
    }
}

// On a 1024 × 600 screen the cards showed one row of fields between the list and the strip. There the strip
// keeps only the notes it shows and the list gives up rows, down to three, so that the cards show their
// heading and a few rows of fields.
TEST_F(EditorWindowPictureTest, OnA1024By600ScreenTheCardsShowAFewRowsOfFields) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    using namespace ProfileJson;
    std::vector<Json> bindings;
    for (int i = 0; i < 7; ++i) {
        bindings.push_back(binding(keyPress(12 + i), action("maximize")));
    }
    put("work", profile("Work", bindings));
    store.bootstrap();
    controller.show();
    controller.window()->placeOn({0, 0, 1024, 576});
    QApplication::processEvents();
    picture("1024x600");
    const QRect window = controller.window()->rect();
    const auto* strip = find<SentenceStrip>("sentenceStrip");
    EXPECT_TRUE(strip->compact());
    EXPECT_TRUE(window.contains(placeOf("sentenceStrip")));
    EXPECT_EQ(strip->height(), strip->sizeHint().height());
    EXPECT_LT(strip->height(), SentenceStrip().sizeHint().height()) << "shorter than the whole strip";
    EXPECT_GE(find<QScrollArea>("detailCards")->viewport()->height(),
              BindingDetailPane::shortScreenCardsHeight - 2 * SentenceStrip::marginY);
    EXPECT_GE(find<QTableView>("bindingsTable")->viewport()->height(), BindingsPane::fewestRows * 28)
        << "three rows";
}

// Where the screen has room, the list keeps its least rows and the detail pane takes the rest, up to its
// full height; below the height that keeps a few rows of fields on the cards, the list gives up rows first.
TEST(BindingsPaneFit, TheListGivesUpRowsOnlyWhereTheCardsWouldOtherwiseShowTooFew) {
    constexpr int least = 289, fewest = 233, detailLeast = 177, detailShort = 237;
    struct Case {
        int pane, expected;
    };
    const Case cases[] = {
        {900, BindingDetailPane::fullHeight},
        {least + BindingDetailPane::fullHeight, BindingDetailPane::fullHeight},
        {620, 620 - least},
        {least + detailShort, detailShort},
        {least + detailShort - 1, detailShort},
        {452, 452 - fewest},
        {fewest + detailLeast, detailLeast},
        {fewest + detailLeast - 1, detailLeast},
        {300, detailLeast},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BindingsPane::detailHeightFor(c.pane, least, fewest, detailLeast, detailShort), c.expected)
            << c.pane;
    }
}

} // namespace
} // namespace fw
