/*
 * Tests the grid-editing sheet. Each test first calls opened(), which bootstraps the rig's store,
 * opens the editor state, may replace its grid, shows a host window and opens the sheet with a
 * template store in a temporary folder. The helpers find children by object name, click buttons,
 * read labels and walk the "Start from…" menu. The sheet keeps a working grid of its own, and only
 * Save passes it to the editor state. The tests cover stepper limits, presets, keys, divider
 * dragging, saved templates, the drawn picture and speed with a crowded grid.
 */
#include "editor/sheets/GridEditorSheet.h"

#include "editor/model/EditorRig.h"
#include "editor/model/EditorState.h"
#include "editor/sheets/GridCanvas.h"
#include "support/PictureChecks.h"
#include "support/TemporaryFolder.h"
#include "ui/FakeDialogs.h"
#include "ui/Theme.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <ctime>
#include <gtest/gtest.h>

namespace fw {
namespace {

// The grid sheet over a window, on the editor's default profile (a 3 × 3 grid) and a template library in a
// temporary folder.
class GridEditorSheetTest : public ::testing::Test, protected EditorRig {
protected:
    FakeJournal journal;
    // The tests queue answers with answerNext and read back each question the sheet asked from
    // asked.
    FakeDialogs dialogs{journal};
    TemporaryFolder templates;
    QWidget window;
    // Set by opened() and null before it, so every helper below needs opened() to have run.
    GridEditorSheet* sheet = nullptr;

    // The grid is set before the sheet is built, so a given grid becomes the opening grid that
    // Revert and the Save check compare against. The final flush of posted events lets queued show
    // and layout work land before a test reads sizes or pixels.
    GridEditorSheet& opened(std::optional<std::int64_t> highlight = std::nullopt,
                            std::optional<GridSpec> grid = std::nullopt) {
        store.bootstrap();
        open();
        if (grid) {
            state->setGrid(*grid);
        }
        window.resize(800, 700);
        window.show();
        sheet = new GridEditorSheet(*state, highlight, GridTemplateStore(templates.path() / "grids"), dialogs,
                                    window);
        sheet->open();
        QCoreApplication::sendPostedEvents();
        return *sheet;
    }

    // Returns null when no child has that name. text(), canSave() and the menu helpers dereference
    // the result without checking it.
    template <class W = QWidget> W* find(const char* name) const {
        return sheet->findChild<W*>(QString::fromLatin1(name));
    }
    void click(const char* name) {
        auto* button = find<QAbstractButton>(name);
        // A failed ASSERT here returns only from this helper, and the calling test goes on.
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    QString text(const char* name) const { return find<QLabel>(name)->text(); }
    bool canSave() const { return find<QAbstractButton>("gridSave")->isEnabled(); }
    // The "Start from…" items, section titles included, in menu order.
    QStringList menuItems() const {
        QStringList items;
        for (QAction* action : find<QMenu>("startFromMenu")->actions()) {
            items << action->text();
        }
        return items;
    }
    // Skipping separator actions keeps a section title such as "Built-in" from being triggered in
    // place of an item with the same text.
    void choose(const QString& item) {
        for (QAction* action : find<QMenu>("startFromMenu")->actions()) {
            if (action->text() == item && !action->isSeparator()) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << item.toStdString();
    }
};

// Rows and columns start at 3 and are clamped to 1…12. Revert and Save are both disabled while the
// working grid equals the opening one.
TEST_F(GridEditorSheetTest, SteppersMakeEvenAxesWithinOneToTwelveAndRevertBringsBackTheOpeningGrid) {
    opened();
    EXPECT_EQ(text("rowsCount"), "Rows: 3");
    EXPECT_EQ(text("zoneCount"), "9 zones");
    EXPECT_FALSE(canSave());
    EXPECT_FALSE(find<QAbstractButton>("gridRevert")->isEnabled());
    // The third and fourth presses land on disabled Down buttons and do nothing, so both axes stay
    // at 1.
    for (int i = 0; i < 4; ++i) {
        click("rowsDown");
        click("columnsDown");
    }
    EXPECT_EQ(text("rowsCount"), "Rows: 1");
    EXPECT_EQ(text("columnsCount"), "Columns: 1");
    EXPECT_EQ(text("zoneCount"), "1 zones");
    EXPECT_FALSE(find<QAbstractButton>("rowsDown")->isEnabled());
    EXPECT_TRUE(find<QAbstractButton>("rowsUp")->isEnabled());
    EXPECT_TRUE(canSave());
    // From 1, eleven presses reach 12. The last three hit a disabled Up button.
    for (int i = 0; i < 14; ++i) {
        click("columnsUp");
    }
    EXPECT_EQ(text("columnsCount"), "Columns: 12");
    EXPECT_FALSE(find<QAbstractButton>("columnsUp")->isEnabled());
    EXPECT_EQ(sheet->working().columnDividers, GridSpec::evenDividers(12));
    click("gridRevert");
    EXPECT_EQ(sheet->working(), GridSpec::default_());
    EXPECT_FALSE(canSave());
    EXPECT_EQ(state->grid(), GridSpec::default_()) << "nothing reaches the editor before Save";
}

// Halves differs from the default 3 × 3 and can be saved. Picking 3 × 3 again makes the working
// grid equal to the opening grid, which disables Save.
TEST_F(GridEditorSheetTest, PresetsReplaceTheWorkingGridAndOneEqualToTheOpeningGridCannotBeSaved) {
    opened();
    EXPECT_EQ(menuItems().front(), "Built-in");
    EXPECT_FALSE(menuItems().contains("Saved")) << "no saved templates yet";
    choose("Halves");
    EXPECT_TRUE(canSave());
    choose("3 × 3");
    EXPECT_FALSE(canSave());
    // Ctrl+S is the Save button's own shortcut, which does nothing while the button is disabled.
    EXPECT_EQ(find<QAbstractButton>("gridSave")->shortcut(), QKeySequence(QKeySequence::Save));
}

// Escape must not reject the sheet, and Return must not press a default button. Only Ctrl+S,
// through Save, closes it and hands over the grid.
TEST_F(GridEditorSheetTest, CtrlSIsTheOnlyKeyEscapeAndReturnNeitherCancelNorPressAButton) {
    opened();
    choose("Halves");
    QSignalSpy finished(sheet, &QDialog::finished);
    for (const auto key : {Qt::Key_Escape, Qt::Key_Return}) {
        QTest::keyClick(sheet, key);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(finished.size(), 0) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_TRUE(dialogs.asked.empty()) << "Return pressed no button";
    // Halves is presets()[1], so the working grid still holds it after both keys.
    EXPECT_EQ(sheet->working(), GridSpec::presets()[1].grid);
    EXPECT_EQ(state->grid(), GridSpec::default_());
    sheet->activateWindow(); // a shortcut reaches the active window only
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    QTest::keyClick(sheet, Qt::Key_S, Qt::ControlModifier);
    // A shortcut presses the button visibly: the click comes a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 5000));
    EXPECT_EQ(state->grid(), GridSpec::presets()[1].grid);
}

// A press only turns into a drag once the pointer has moved ten pixels. The drag changes only the
// divider it grabbed.
TEST_F(GridEditorSheetTest, DraggingADividerFollowsThePointerAfterTenPixelsAndSaveHandsTheGridOver) {
    opened();
    auto* canvas = find<GridCanvas>("gridCanvas");
    ASSERT_NE(canvas, nullptr);
    const int w = canvas->width(), h = canvas->height();
    // On the default grid, w / 3 is the first column line and 3 px to its right is still within
    // its grab zone. h / 2 + 20 lies between the row lines at h / 3 and 2h / 3.
    const QPoint line(w / 3 + 3, h / 2 + 20); // on the first column line's grab zone, off the row lines
    QTest::mousePress(canvas, Qt::LeftButton, {}, line);
    // A 9 px move is under the threshold, so nothing has changed and Save stays disabled.
    QTest::mouseMove(canvas, line + QPoint(9, 0));
    EXPECT_FALSE(canSave()) << "under ten pixels is still a click";
    // Pulled to x = 2, the divider lands at 0.05, not near zero. The second column divider stays
    // at 2/3.
    QTest::mouseMove(canvas, QPoint(2, line.y()));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(2, line.y()));
    ASSERT_EQ(sheet->working().columnDividers.size(), 2u);
    EXPECT_DOUBLE_EQ(sheet->working().columnDividers[0], 0.05);
    EXPECT_EQ(sheet->working().rowDividers, GridSpec::default_().rowDividers);

    QSignalSpy finished(sheet, &QDialog::finished);
    click("gridSave");
    EXPECT_EQ(finished.size(), 1);
    // Save hands over the dragged grid: the default rows, with columns {0.05, 2/3}. The editor
    // state is marked dirty.
    EXPECT_EQ(state->grid(), (GridSpec{GridSpec::default_().rowDividers, {0.05, 2.0 / 3}}));
    EXPECT_TRUE(state->dirty());
}

// Each case answers the name dialog once. Button 1 cancels, "!!!" yields no file name, and "My
// Grid" and "my grid" both map to my-grid, so the second replaces the first. "Another" then shows
// ahead of my-grid.
TEST_F(GridEditorSheetTest, SavedTemplatesGoThroughTheStoreAndShowUnderSavedAtOnce) {
    opened();
    choose("Quarters");
    struct Case {
        ModalAnswer answer;
        QStringList saved;
    };
    const Case cases[] = {
        {{1, "Ignored"}, {}}, // Cancel
        {{0, "!!!"}, {}},     // no file name can be made of it
        {{0, "My Grid"}, {"my-grid"}},
        {{0, "my grid"}, {"my-grid"}}, // the same file: replaced, not added
        {{0, "Another"}, {"another", "my-grid"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.text);
        dialogs.answerNext(c.answer);
        click("saveTemplate");
        const QStringList items = menuItems();
        const auto saved = items.indexOf("Saved");
        // Everything after the "Saved" title is a saved template. Without that title the list
        // counts as empty.
        EXPECT_EQ(saved < 0 ? QStringList() : items.mid(saved + 1), c.saved);
    }
    // The first question asked comes from the Cancel case. Each save attempt asks the same
    // question.
    const ModalQuestion& asked = dialogs.asked.front();
    EXPECT_EQ(asked.title, "Save grid as template");
    EXPECT_EQ(asked.buttons, (std::vector<std::string>{"Save", "Cancel"}));
    EXPECT_TRUE(asked.input);
    EXPECT_EQ(asked.placeholder, "template name");
    EXPECT_TRUE(asked.singleLine);
    EXPECT_EQ(asked.about, sheet) << "it stands over the grid editor";
    // The first stored template, another, holds the Quarters grid that was working when it was
    // saved.
    EXPECT_EQ(GridTemplateStore(templates.path() / "grids").list().front().grid, sheet->working());
    EXPECT_EQ(sheet->working(), GridSpec::presets()[2].grid) << "saving a template leaves the working grid";
    // Quarters is presets()[2]. Choosing the saved my-grid brings back its columns.
    choose("my-grid");
    EXPECT_EQ(sheet->working().columnDividers, GridSpec::presets()[2].grid.columnDividers);
}

TEST_F(GridEditorSheetTest, PictureHighlightsTheFocusZoneAndDrawsTheDividers) {
    // Opens with zone 5, the middle of the 3 × 3 grid, highlighted. The snapshot is written to the
    // snapshots folder for inspection.
    opened(5);
    EXPECT_EQ(sheet->size(), QSize(660, 560));
    auto* canvas = find<GridCanvas>("gridCanvas");
    const QImage image = sheet->grab().toImage();
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    image.save(FW_UI_SNAPSHOTS_DIR "/grid-editor.png");
    const QPoint origin = canvas->mapTo(sheet, QPoint());
    const int w = canvas->width(), h = canvas->height();
    // Samples the grabbed image at a fraction of the canvas, offset by the canvas origin within
    // the sheet.
    const auto at = [&](double fx, double fy) {
        return image.pixelColor(origin + QPoint(static_cast<int>(w * fx), static_cast<int>(h * fy)));
    };
    QColor highlight = Theme::sky();
    highlight.setAlphaF(0.2f);
    // Translucent, over the sheet's own background.
    EXPECT_TRUE(near(at(0.42, 0.42), blended(highlight, Theme::canvas()), 3))
        << "zone 5, the middle, is highlighted: " << at(0.42, 0.42).name().toStdString();
    EXPECT_TRUE(near(at(0.1, 0.1), Qt::white, 3)) << "zone 1 is not";
    EXPECT_TRUE(near(at(1.0 / 3, 0.1), Theme::sky(), 3)) << "the first column divider";
    EXPECT_TRUE(near(at(0.1, 2.0 / 3), Theme::sky(), 3)) << "the second row divider";
    // The middle zone shrunk by 10 px on each side, so its dividers stay out of the count.
    const QRect middle(origin + QPoint(w / 3 + 10, h / 3 + 10), QSize(w / 3 - 20, h / 3 - 20));
    EXPECT_GT(countPixels(image, middle, [](const QColor& c) { return near(c, Theme::sky(), 40); }), 20)
        << "the zone number 5 in sky";
    // Save carries a checkmark before its label: light strokes over the fill where a label alone would not
    // reach.
    const auto* save = find<QPushButton>("gridSave");
    const QRect button(save->mapTo(sheet, QPoint()), save->size());
    const QColor fill = image.pixelColor(button.left() + 3, button.center().y());
    // The left margin a centred label alone would leave. More than four pixels clearly lighter
    // than the button fill inside it count as the checkmark.
    const int labelAlone = (button.width() - save->fontMetrics().horizontalAdvance(save->text())) / 2;
    EXPECT_GT(countPixels(image, QRect(button.topLeft(), QSize(labelAlone, button.height())),
                          [&](const QColor& c) { return c.lightness() > fill.lightness() + 30; }),
              4)
        << "the checkmark";
}

// A stored grid beyond the steppers' range opens as it is, at once: the roomy cells numbered, the
// thousand crowded dividers of each axis one band of sky where they lie.
TEST_F(GridEditorSheetTest, AGridOfAThousandDividersAnAxisOpensAtOnceAndShowsWhereItsDividersLie) {
    // After 0.5, each axis gets 1000 dividers spaced 1e-6 apart from 0.75. That makes 1002 columns
    // and 1002 rows, with cells of half the canvas on the left and top.
    GridSpec crowded{{0.5}, {0.5}};
    for (int i = 0; i < 1000; ++i) {
        crowded.columnDividers.push_back(0.75 + i * 1e-6);
        crowded.rowDividers.push_back(0.75 + i * 1e-6);
    }
    // std::clock counts processor time, so the one-second bound covers opening and one grab.
    const std::clock_t start = std::clock(); // the work, not the time a busy machine takes for it
    opened(1, crowded);
    const QImage image = sheet->grab().toImage();
    EXPECT_LT(std::clock() - start, CLOCKS_PER_SEC);
    image.save(FW_UI_SNAPSHOTS_DIR "/grid-editor-crowded.png");

    auto* canvas = find<GridCanvas>("gridCanvas");
    const QPoint origin = canvas->mapTo(sheet, QPoint());
    const int w = canvas->width(), h = canvas->height();
    const auto at = [&](double fx, double fy) {
        return image.pixelColor(origin + QPoint(static_cast<int>(w * fx), static_cast<int>(h * fy)));
    };
    EXPECT_TRUE(near(at(0.75, 0.1), Theme::sky(), 3)) << "the crowded column dividers";
    EXPECT_TRUE(near(at(0.1, 0.75), Theme::sky(), 3)) << "the crowded row dividers";
    EXPECT_TRUE(near(at(0.6, 0.1), Qt::white, 3)) << "zone 2 is a plain cell";
    const auto skyPixels = [&](const QRect& area) {
        return countPixels(image, area, [](const QColor& c) { return near(c, Theme::sky(), 40); });
    };
    // Zone 1 spans the left half and the top half, so its number sits near (w / 4, h / 4).
    EXPECT_GT(skyPixels(QRect(origin + QPoint(w / 4 - 20, h / 4 - 15), QSize(40, 30))), 20)
        << "the lit zone 1 carries its number in sky";
    // The second row spans 0.5…0.75 of the height, centred at 5h / 8. Its first zone is number
    // 1003, because the first row holds 1002 zones.
    const QRect secondRow(origin + QPoint(w / 4 - 50, h * 5 / 8 - 15), QSize(100, 30));
    EXPECT_GT(countPixels(image, secondRow, [](const QColor& c) { return c.lightness() < 200; }), 20)
        << "zone 1003, first in the second row, carries its number";
}

} // namespace
} // namespace fw
