#include "BindingsPaneRig.h"
#include "editor/views/FilterChip.h"
#include "editor/views/SentenceStrip.h"
#include "support/PictureChecks.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedLayout>
#include <gmock/gmock.h>

namespace fw {
namespace {

using namespace ProfileJson;
using Model = BindingsTableModel;
using ::testing::ElementsAre;

Json mouseButton(int button) {
    return {{"type", "mouseButton"}, {"button", button}, {"clicks", 1}};
}
Json named(Json binding, const char* name, const char* notes = nullptr) {
    binding["name"] = name;
    if (notes != nullptr) {
        binding["notes"] = notes;
    }
    return binding;
}

class BindingsPaneTest : public BindingsPaneRig {
protected:
    // Two trackpad swipes, a Magic Mouse swipe, a regular mouse button and a disabled key press.
    void mixed() {
        put("work",
            profile("Work", {named(binding(swipe(3, "up"), action("maximize")), "Big", "fills the screen"),
                             binding(swipe(3, "down"), action("minimizeWindow")),
                             binding(swipe(2, "left", "magicMouse"), action("previousApp")),
                             binding(mouseButton(2), action("showDesktop")),
                             binding(keyPress(12), action("lockScreen"), false)}));
    }
    std::size_t count(const char* chip) const { return find<FilterChip>(chip)->count(); }
    bool enabled(const char* name) const { return find(name)->isEnabled(); }
    bool detailShown() const {
        return find<QLabel>("noBindingSelected")->isHidden() && find("bindingDetail")->isVisible();
    }
};

TEST_F(BindingsPaneTest, LoadShowsEveryRowAndCountsEachDevice) {
    mixed();
    shown();
    QAbstractItemModelTester tester(table().model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(table().model()->rowCount(), 5);
    EXPECT_EQ(shownIDs(), (std::vector<Uuid>{idAt(0), idAt(1), idAt(2), idAt(3), idAt(4)}));
    EXPECT_EQ(count("chip.all"), 5u);
    EXPECT_EQ(count("chip.trackpad"), 2u);
    EXPECT_EQ(count("chip.magicMouse"), 1u);
    EXPECT_EQ(count("chip.mouse"), 1u);
    EXPECT_EQ(count("chip.keyboard"), 1u);
    EXPECT_TRUE(find<FilterChip>("chip.all")->selected());
    EXPECT_EQ(cell(0, Model::name), "Big");
    EXPECT_EQ(cell(1, Model::name), "—");
    EXPECT_EQ(cell(2, Model::device), "Magic Mouse");
    EXPECT_EQ(cell(3, Model::device), "Mouse");
    EXPECT_EQ(cell(4, Model::device), "Keyboard");
    EXPECT_EQ(cell(0, Model::actionName), "Maximize window");
    EXPECT_TRUE(table().isColumnHidden(Model::profile));
    EXPECT_EQ(selectedRow(), 0) << "the editor selects the first binding on load";
    EXPECT_TRUE(detailShown());
    EXPECT_EQ(find<QLineEdit>("bindingName")->text(), "Big");
    EXPECT_EQ(find<QLineEdit>("bindingNotes")->text(), "fills the screen");
    EXPECT_EQ(pane->detail().height(), BindingDetailPane::fullHeight);
}

TEST_F(BindingsPaneTest, AnEmptyProfileCountsNothingAndSelectsNothing) {
    put("work", profile("Work"));
    shown();
    for (const char* chip : {"chip.all", "chip.trackpad", "chip.magicMouse", "chip.mouse", "chip.keyboard"}) {
        EXPECT_EQ(count(chip), 0u) << chip;
    }
    EXPECT_EQ(table().model()->rowCount(), 0);
    EXPECT_FALSE(enabled("duplicateBinding"));
    EXPECT_FALSE(enabled("removeBinding"));
    EXPECT_TRUE(enabled("addBinding"));
    EXPECT_FALSE(find<QLabel>("noBindingSelected")->isHidden());
    EXPECT_EQ(find<QLabel>("noBindingSelected")->text(), "No binding selected.");
    EXPECT_TRUE(pane->rowRects().empty());

    QTest::mouseClick(find<QAbstractButton>("addBinding"), Qt::LeftButton);
    ASSERT_EQ(state->bindings().size(), 1u);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(cell(0, Model::trigger), "choose a trigger…");
    EXPECT_EQ(count("chip.all"), 1u);
    EXPECT_EQ(count("chip.keyboard"), 0u) << "a binding with no trigger yet is under no device";
    EXPECT_TRUE(detailShown());
    EXPECT_EQ(find<SentenceStrip>("sentenceStrip")->content().sentence.toStdString(),
              "Choose a trigger and an action to complete this binding — it won't be saved until then.");
}

TEST_F(BindingsPaneTest, AProfileThatCannotBeReadIsExplainedInPlaceOfTheList) {
    put("work", "{\n  \"bindings\": [],,\n}");
    shown();
    const auto* notice = find<QLabel>("loadFailure");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_TRUE(
        notice->text().startsWith(QString::fromUtf8("“work” could not be read: line 2, column 18: ")));
    EXPECT_TRUE(find<QWidget>("bindingsList")->isHidden());
    EXPECT_FALSE(enabled("addBinding"));
    EXPECT_FALSE(detailShown());

    put("work", profile("Work"));
    state->requestSwitch("work");
    EXPECT_TRUE(notice->isHidden());
    EXPECT_FALSE(find<QWidget>("bindingsList")->isHidden());
    EXPECT_TRUE(enabled("addBinding"));
}

TEST_F(BindingsPaneTest, AProfileBrokenSinceItWasShownCountsNothingWhileItCannotBeRead) {
    mixed();
    shown();
    put("work", "{\n  \"bindings\": [],,\n}");
    state->load();
    ASSERT_FALSE(find<QLabel>("loadFailure")->isHidden());
    for (const char* chip : {"chip.all", "chip.trackpad", "chip.magicMouse", "chip.mouse", "chip.keyboard"}) {
        EXPECT_EQ(count(chip), 0u) << chip;
    }

    mixed();
    state->requestSwitch("work");
    EXPECT_EQ(count("chip.all"), 5u);
}

TEST_F(BindingsPaneTest, AddAndRemoveCarryTheirSymbolsInColoursTheirFillsShowOff) {
    put("work", profile("Work"));
    shown();
    EXPECT_TRUE(find<QAbstractButton>("duplicateBinding")->icon().isNull()) << "Duplicate is text only";
    // The colour of the symbol's most opaque pixel, a thin stroke that covers no pixel whole.
    const auto symbolColour = [this](const char* button) {
        const QImage image = find<QAbstractButton>(button)->icon().pixmap(QSize(12, 12)).toImage();
        QColor densest(Qt::transparent);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).alpha() > densest.alpha()) {
                    densest = image.pixelColor(x, y);
                }
            }
        }
        EXPECT_GT(densest.alpha(), 128) << button << " draws a symbol";
        densest.setAlpha(255);
        return densest;
    };
    EXPECT_TRUE(near(symbolColour("addBinding"), Qt::white, 3)) << "white on the accent fill";
    EXPECT_TRUE(near(
        symbolColour("removeBinding"),
        find<QAbstractButton>("removeBinding")->palette().color(QPalette::Active, QPalette::ButtonText), 3))
        << "the label's colour, dimmed alike while disabled";
}

TEST_F(BindingsPaneTest, ChipsFilterTheRowsAndKeepTheSelection) {
    mixed();
    shown();
    const Uuid first = idAt(0);
    QTest::mouseClick(find<QAbstractButton>("chip.mouse"), Qt::LeftButton);
    EXPECT_EQ(state->filter(), DeviceFilter::mouse);
    EXPECT_TRUE(find<FilterChip>("chip.mouse")->selected());
    EXPECT_FALSE(find<FilterChip>("chip.all")->selected());
    EXPECT_EQ(shownIDs(), std::vector<Uuid>{idAt(3)});
    EXPECT_EQ(count("chip.all"), 5u) << "counts always count the whole list";
    // The selected binding is filtered out: no row is selected, yet it is still the one being edited.
    EXPECT_EQ(selectedRow(), std::nullopt);
    EXPECT_EQ(state->selection(), first);
    EXPECT_EQ(pane->detail().shownID(), first);
    EXPECT_TRUE(detailShown());

    QTest::mouseClick(find<QAbstractButton>("chip.trackpad"), Qt::LeftButton);
    EXPECT_EQ(shownIDs(), (std::vector<Uuid>{idAt(0), idAt(1)}));
    EXPECT_EQ(selectedRow(), 0) << "back in view, selected again";
}

TEST_F(BindingsPaneTest, TheKeyboardReachesTheChipsWithARingAndSpaceFilters) {
    mixed();
    shown();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* keyboard = find<FilterChip>("chip.keyboard");
    const auto edge = [keyboard] { return keyboard->grab().toImage().pixelColor(1, keyboard->height() / 2); };
    const QColor atRest = edge();

    QTest::mouseClick(keyboard, Qt::LeftButton);
    EXPECT_FALSE(keyboard->hasFocus()) << "a click filters and leaves the focus where it was";
    QTest::mouseClick(find<FilterChip>("chip.all"), Qt::LeftButton);
    clickCell(0, Model::trigger);
    QTest::keyClick(&table(), Qt::Key_Backtab);
    ASSERT_TRUE(keyboard->hasFocus()) << "the last chip stands right before the list";
    EXPECT_TRUE(near(edge(), Theme::ink(), 40)) << "the keyboard's ring";
    QTest::keyClick(keyboard, Qt::Key_Space);
    EXPECT_EQ(state->filter(), DeviceFilter::keyboard);
    QTest::keyClick(keyboard, Qt::Key_Tab);
    EXPECT_FALSE(near(edge(), Theme::ink(), 40)) << "the ring leaves with the focus";
    EXPECT_NE(edge(), atRest) << "the chosen chip is filled";
}

TEST_F(BindingsPaneTest, SelectionTravelsBothWaysWithoutEcho) {
    mixed();
    shown();
    selectionNotices = 0;
    QSignalSpy resets(table().model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(table().model(), &QAbstractItemModel::dataChanged);
    clickCell(2, Model::trigger);
    EXPECT_EQ(resets.count() + changes.count(), 0) << "a new selection alone reloads nothing";
    EXPECT_EQ(state->selection(), idAt(2));
    EXPECT_EQ(selectionNotices, 1) << "one click, one change of the state";
    EXPECT_EQ(bindingSelections, 1);
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(pane->detail().shownID(), idAt(2));

    // From the state: the table follows without reporting a choice of its own.
    selectionNotices = 0;
    state->setSelection(idAt(4));
    EXPECT_EQ(selectedRow(), 4);
    EXPECT_EQ(selectionNotices, 1);
    EXPECT_EQ(bindingSelections, 1);
    state->setSelection(std::nullopt);
    EXPECT_EQ(selectedRow(), std::nullopt);
    EXPECT_FALSE(find<QLabel>("noBindingSelected")->isHidden());
    EXPECT_FALSE(enabled("duplicateBinding"));
    EXPECT_EQ(selectionNotices, 2);
    EXPECT_EQ(bindingSelections, 1);
}

// The state keeps its binding when the list would be left with none: its row must stay lit, or Remove and
// Duplicate would act on a binding the list no longer shows as chosen.
TEST_F(BindingsPaneTest, AClickBesideTheRowsLeavesTheEditedRowLit) {
    mixed();
    shown();
    QTest::mouseClick(find<QAbstractButton>("chip.mouse"), Qt::LeftButton);
    clickCell(0, Model::trigger);
    ASSERT_EQ(state->selection(), idAt(3));
    const QPoint below = cellCentre(0, Model::trigger) + QPoint(0, 2 * BindingsTable::cellHeight);
    ASSERT_FALSE(table().indexAt(below).isValid()) << "the list has room below its only row";

    QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(selectedRow(), 0) << "a click below the last row";
    QTest::mouseClick(table().viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(0, Model::trigger));
    EXPECT_EQ(selectedRow(), 0) << "a Ctrl-click on the selected row";
    EXPECT_EQ(state->selection(), idAt(3));
    EXPECT_EQ(pane->detail().shownID(), idAt(3));
}

TEST_F(BindingsPaneTest, ContextMenuOffersTheCommandsOfTheClickedRowWithRemoveSetApart) {
    mixed();
    shown();
    const Uuid off = idAt(4), second = idAt(1);
    rightClick(cellCentre(4, Model::trigger));
    ASSERT_EQ(menus.menus.size(), 1u);
    std::vector<std::string> entries;
    for (const auto& option : menus.menus.back().options) {
        entries.push_back(option.separator ? "—" : option.label);
    }
    EXPECT_THAT(entries, ElementsAre("Enable", "Duplicate", "—", "Remove"));
    EXPECT_TRUE(menus.choose("Enable"));
    EXPECT_TRUE(state->bindingFor(off)->enabled);

    rightClick(cellCentre(4, Model::name));
    EXPECT_EQ(menus.menus.back().options.front().label, "Disable");
    EXPECT_TRUE(menus.choose("Disable"));
    EXPECT_FALSE(state->bindingFor(off)->enabled);

    rightClick(cellCentre(1, Model::actionText));
    EXPECT_TRUE(menus.choose("Duplicate"));
    ASSERT_EQ(state->bindings().size(), 6u);
    EXPECT_EQ(state->selection(), idAt(2)) << "the copy, right after the original";
    EXPECT_EQ(selectedRow(), 2);

    // Removing the selected row moves the selection to the row taking its place; the detail follows.
    rightClick(cellCentre(2, Model::name));
    EXPECT_TRUE(menus.choose("Remove"));
    EXPECT_EQ(state->bindings().size(), 5u);
    EXPECT_EQ(state->selection(), idAt(2));
    EXPECT_EQ(pane->detail().shownID(), idAt(2));
    EXPECT_EQ(selectedRow(), 2);
    // Removing another row keeps the selection.
    rightClick(cellCentre(0, Model::name));
    EXPECT_TRUE(menus.choose("Remove"));
    EXPECT_EQ(state->selection(), idAt(1));
    EXPECT_EQ(idAt(0), second);

    const std::size_t shownMenus = menus.menus.size();
    rightClick(QPoint(40, table().viewport()->height() - 4));
    EXPECT_EQ(menus.menus.size(), shownMenus) << "below the last row there is nothing to offer";
}

TEST_F(BindingsPaneTest, AMenuChoiceActsOnItsBindingEvenWhenTheRowsMovedMeanwhile) {
    mixed();
    shown();
    const Uuid target = idAt(1);
    rightClick(cellCentre(1, Model::name));
    state->remove(idAt(0));
    EXPECT_TRUE(menus.choose("Remove"));
    EXPECT_EQ(state->index(target), std::nullopt);
    EXPECT_EQ(state->bindings().size(), 3u) << "only the row the menu was opened on";

    rightClick(cellCentre(0, Model::name));
    state->remove(idAt(0));
    EXPECT_TRUE(menus.choose("Duplicate"));
    EXPECT_EQ(state->bindings().size(), 2u) << "its binding has gone: nothing happens";
}

TEST_F(BindingsPaneTest, TheCheckboxAsksToSwitchTheBindingAndLeavesTheSelection) {
    mixed();
    shown();
    clickCell(4, Model::on);
    EXPECT_TRUE(at(4).enabled);
    EXPECT_TRUE(table().model()->index(4, Model::on).data(Model::EnabledRole).toBool());
    EXPECT_EQ(state->selection(), idAt(0));
    clickCell(0, Model::on);
    EXPECT_FALSE(at(0).enabled);
    EXPECT_EQ(table().model()->index(0, Model::name).data(Model::RowOpacityRole).toDouble(), 0.45);
    EXPECT_TRUE(find<SentenceStrip>("sentenceStrip")->content().disabled);
}

// The keyboard works the list as a pointer does: Space toggles the selected row's checkbox, and the menu
// key (or Shift+F10, where the keyboard has none) offers the selected row's menu.
TEST_F(BindingsPaneTest, SpaceSwitchesTheSelectedBindingAndMenuKeysOfferItsMenu) {
    mixed();
    shown();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    table().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&table(), Qt::Key_Down);
    ASSERT_EQ(state->selection(), idAt(1));
    QTest::keyClick(&table(), Qt::Key_Space);
    EXPECT_FALSE(at(1).enabled);
    EXPECT_EQ(state->selection(), idAt(1)) << "the row stays selected";
    QTest::keyClick(&table(), Qt::Key_Space);
    EXPECT_TRUE(at(1).enabled);
    QTest::keyClick(&table(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(at(1).enabled) << "only Space alone";

    // With the selected binding filtered out no row is selected, and Space switches nothing.
    state->setFilter(DeviceFilter::mouse);
    ASSERT_EQ(selectedRow(), std::nullopt);
    QTest::keyClick(&table(), Qt::Key_Space);
    EXPECT_TRUE(at(3).enabled);
    state->setFilter(DeviceFilter::all);
    state->setSelection(idAt(1));

    // Asked for from the keyboard, the menu is the selected row's wherever the pointer is.
    QTest::keyClick(&table(), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(menus.menus.size(), 1u);
    EXPECT_TRUE(menus.choose("Disable"));
    EXPECT_FALSE(at(1).enabled);
    QTest::keyClick(&table(), Qt::Key_Down);
    // As the desktop delivers the menu key: at the focused list's cursor, which Qt puts at its current cell.
    const QPoint cursor = table().inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, cursor, table().mapToGlobal(cursor));
    QApplication::sendEvent(&table(), &menuKey);
    ASSERT_EQ(menus.menus.size(), 2u);
    EXPECT_EQ(menus.menus.back().options.front().label, "Disable") << "the row below, enabled";
    EXPECT_TRUE(menus.choose("Duplicate"));
    EXPECT_EQ(state->bindings().size(), 6u);
    EXPECT_EQ(state->selection(), idAt(3));
}

// A screen reader names the list, each cell by what it shows or, where it shows a mark or a dash, by what
// that means, with a hover tip as the cell's description, and tells whether a binding is switched on.
TEST_F(BindingsPaneTest, AScreenReaderCanSayEveryCell) {
    mixed();
    shown();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&table());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), "Bindings");
    QAccessibleTableInterface* cells = list->tableInterface();
    ASSERT_NE(cells, nullptr);
    struct Case {
        int row;
        Model::Column column;
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {0, Model::on, "Enabled", ""},      {0, Model::name, "Big", "fills the screen"},
        {0, Model::device, "Trackpad", ""}, {0, Model::actionName, "Maximize window", ""},
        {1, Model::name, "No name", ""},    {4, Model::on, "Disabled", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.column));
        QAccessibleInterface* cell = cells->cellAt(c.row, c.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(cell->text(QAccessible::Description), QString::fromUtf8(c.description));
    }
    EXPECT_TRUE(cells->cellAt(0, Model::on)->state().checked);
    EXPECT_FALSE(cells->cellAt(4, Model::on)->state().checked);
    QStringList columns;
    for (int column = 0; column < Model::ColumnCount; ++column) {
        columns << cells->columnDescription(column);
    }
    EXPECT_EQ(columns,
              QStringList({"Enabled", "Name", "Device", "Profile", "Trigger", "Action", "What it does"}))
        << "no column numbers";
}

TEST_F(BindingsPaneTest, TabLeavesTheListBothWaysWithoutMovingTheSelection) {
    mixed();
    shown();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    clickCell(1, Model::trigger);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(key);
        table().setFocus();
        QTest::keyClick(&table(), key);
        EXPECT_FALSE(table().hasFocus()) << "the keyboard is not held among the list's cells";
        EXPECT_EQ(state->selection(), idAt(1));
    }
}

TEST_F(BindingsPaneTest, TheKeyboardsFocusRingsTheListAndAClicksDoesNot) {
    mixed();
    shown();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Inside the list's left edge, beside the first row, where no cell paints.
    const auto edge = [this] {
        return table().viewport()->grab().toImage().pixelColor(1, BindingsTable::cellHeight / 2);
    };

    clickCell(1, Model::trigger);
    ASSERT_TRUE(table().hasFocus());
    const QColor clicked = edge();
    EXPECT_FALSE(near(clicked, Theme::ink(), 40)) << "a click's focus";
    QTest::keyClick(&table(), Qt::Key_Tab);
    ASSERT_FALSE(table().hasFocus());
    EXPECT_EQ(edge(), clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(table().hasFocus());
    EXPECT_TRUE(near(edge(), Theme::ink(), 40)) << "the keyboard's ring";
    QTest::keyClick(&table(), Qt::Key_Tab);
    EXPECT_EQ(edge(), clicked) << "the ring leaves with the focus";
}

TEST_F(BindingsPaneTest, TypingANameWritesThroughAndRenamesTheRow) {
    mixed();
    shown();
    clickCell(1, Model::trigger);
    auto* name = find<QLineEdit>("bindingName");
    name->setFocus();
    QSignalSpy resets(table().model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(table().model(), &QAbstractItemModel::dataChanged);
    QTest::keyClicks(name, "Shrink");
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 6) << "each character redraws its one row";
    for (const auto& change : changes) {
        EXPECT_EQ(change.at(0).toModelIndex().row(), 1);
        EXPECT_EQ(change.at(1).toModelIndex().row(), 1);
    }
    EXPECT_EQ(at(1).name, "Shrink");
    EXPECT_EQ(cell(1, Model::name), "Shrink");
    EXPECT_EQ(find<QLineEdit>("bindingName"), name);
    EXPECT_EQ(name->cursorPosition(), 6);
    QTest::keyClicks(find<QLineEdit>("bindingNotes"), "tidy");
    EXPECT_EQ(at(1).notes, "tidy");
    EXPECT_EQ(table().model()->index(1, Model::name).data(Qt::ToolTipRole), "tidy");
    EXPECT_TRUE(state->dirty());
}

TEST_F(BindingsPaneTest, AnEditRedrawsTheRowsWhoseMarksChangeAndALoadResetsOnce) {
    mixed();
    shown();
    QSignalSpy resets(table().model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(table().model(), &QAbstractItemModel::dataChanged);
    const auto changedRows = [&] {
        std::vector<int> rows;
        for (const auto& change : changes) {
            rows.push_back(change.at(0).toModelIndex().row());
        }
        changes.clear();
        return rows;
    };
    // The second swipe takes the first one's trigger: both rows gain the mark.
    state->editBinding(idAt(1), [](EditableBinding& b) { b.triggerValues["direction"] = std::string("up"); });
    EXPECT_THAT(changedRows(), ::testing::UnorderedElementsAre(0, 1));
    EXPECT_THAT(cell(0, Model::trigger).toStdString(), ::testing::StartsWith("⚠️"));
    EXPECT_THAT(cell(1, Model::trigger).toStdString(), ::testing::StartsWith("⚠️"));

    // Out of the filter's reach: the list loses the row.
    QTest::mouseClick(find<QAbstractButton>("chip.trackpad"), Qt::LeftButton);
    resets.clear();
    state->editBinding(idAt(1),
                       [](EditableBinding& b) { b.triggerValues["device"] = std::string("magicMouse"); });
    EXPECT_EQ(shownIDs(), (std::vector<Uuid>{idAt(0)}));
    EXPECT_EQ(count("chip.magicMouse"), 2u);
    EXPECT_EQ(cell(0, Model::trigger).toStdString().find("⚠️"), std::string::npos);

    resets.clear();
    changedRows();
    selectionNotices = 0;
    state->load();
    EXPECT_EQ(resets.count(), 1) << "a load shows its rows once";
    EXPECT_THAT(changedRows(), ::testing::IsEmpty());
    EXPECT_EQ(selectionNotices, 1);
}

TEST_F(BindingsPaneTest, TheCombinedViewIsReadOnlyButStillSelects) {
    mixed();
    put("home", profile("Home", {binding(swipe(3, "up"), action("center"))}));
    shown();
    state->requestSwitch(combinedViewID);
    ASSERT_TRUE(state->isCombined());
    EXPECT_FALSE(table().isColumnHidden(Model::profile));
    EXPECT_FALSE(enabled("addBinding"));
    EXPECT_EQ(find("addBinding")->toolTip(), "The combined view is read-only — switch to a profile to edit.");
    clickCell(1, Model::trigger);
    EXPECT_EQ(state->selection(), idAt(1));
    EXPECT_FALSE(enabled("duplicateBinding"));
    EXPECT_FALSE(enabled("removeBinding"));
    EXPECT_FALSE(find("nameNotes")->isEnabled());
    EXPECT_FALSE(find("detailCards")->isEnabled());
    EXPECT_FALSE(cell(1, Model::profile).isEmpty());

    const auto before = state->bindings();
    clickCell(1, Model::on);
    rightClick(cellCentre(1, Model::name));
    EXPECT_TRUE(menus.choose("Remove"));
    EXPECT_EQ(state->bindings(), before) << "the operations change nothing here";

    state->requestSwitch("work");
    EXPECT_TRUE(enabled("addBinding"));
    EXPECT_EQ(find("addBinding")->toolTip(), "Add a new trigger → action pair.");
    EXPECT_TRUE(table().isColumnHidden(Model::profile));
}

TEST_F(BindingsPaneTest, TheStripReadsTheSelectedBindingBack) {
    systemWarnings["gesture/trackpad/3/down"] = "Three down is the desktop's own.";
    put("work", profile("Work", {binding(swipe(3, "down"), action("maximize")),
                                 binding(swipe(3, "down"), action("lockScreen"))}));
    put("home", profile("Home", {binding(swipe(3, "down"), action("center"))}));
    shown();
    const SentenceStrip::Content content = find<SentenceStrip>("sentenceStrip")->content();
    EXPECT_EQ(content.sentence.toStdString(), state->sentence(at(0)));
    EXPECT_FALSE(content.disabled);
    EXPECT_EQ(content.conflict->toStdString(), *state->conflict(at(0)));
    EXPECT_EQ(content.systemWarning, "Three down is the desktop's own.");
    ASSERT_TRUE(content.crossProfile);
    EXPECT_EQ(content.crossProfile->toStdString(), state->crossProfileNote(at(0))->text);
    EXPECT_TRUE(cell(0, Model::trigger).startsWith(QStringLiteral("⚠️ ⧉ ")));
    EXPECT_EQ(state->systemGestureAlert(), std::nullopt) << "a known warning is not announced";

    // Editing the trigger into another system gesture alerts once.
    systemWarnings["gesture/trackpad/3/left"] = "Three left switches desktops.";
    auto list = state->bindings();
    list[0].triggerValues["direction"] = std::string("left");
    state->setBindings(list);
    EXPECT_EQ(state->systemGestureAlert(), "Three left switches desktops.");
    EXPECT_EQ(find<SentenceStrip>("sentenceStrip")->content().systemWarning, "Three left switches desktops.");
    EXPECT_EQ(find<SentenceStrip>("sentenceStrip")->content().conflict, std::nullopt);
}

TEST_F(BindingsPaneTest, TourRectanglesCoverTheFirstRowAndItsCellGroups) {
    mixed();
    shown();
    const TableTourRects& rects = pane->rowRects();
    ASSERT_EQ(rects.size(), 5u);
    const QWidget* list = find("bindingsList");
    const QRect row = rects.at(TableTourTarget::bindingRow);
    EXPECT_EQ(rects.at(TableTourTarget::selectBinding), row);
    EXPECT_EQ(row.height(), BindingsTable::cellHeight + BindingsTable::rowSpacing);
    EXPECT_TRUE(list->rect().contains(row));
    const auto columnX = [&](int c) {
        return table().viewport()->mapTo(list, QPoint(table().columnViewportPosition(c), 0)).x();
    };
    EXPECT_EQ(rects.at(TableTourTarget::bindingToggle).x(), columnX(Model::on));
    EXPECT_EQ(rects.at(TableTourTarget::bindingToggle).width(), table().columnWidth(Model::on));
    // The hidden profile column takes no part: name, device and trigger only.
    const QRect trigger = rects.at(TableTourTarget::bindingTrigger);
    EXPECT_EQ(trigger.x(), columnX(Model::name));
    EXPECT_EQ(trigger.width(), table().columnWidth(Model::name) + table().columnWidth(Model::device) +
                                   table().columnWidth(Model::trigger));
    const QRect action = rects.at(TableTourTarget::bindingAction);
    EXPECT_EQ(action.x(), trigger.right() + 1);
    EXPECT_EQ(action.width(),
              table().columnWidth(Model::actionName) + table().columnWidth(Model::actionText));
    EXPECT_EQ(action.y(), row.y());

    // Same rows, same rectangles: no new report. A wider pane reports once.
    const int reports = rowRectReports;
    state->setFilter(DeviceFilter::all);
    EXPECT_EQ(rowRectReports, reports);
    window.resize(1100, 900);
    pane->resize(1100, 900);
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(rowRectReports, reports);
    EXPECT_GT(pane->rowRects().at(TableTourTarget::bindingAction).width(), action.width());

    state->setBindings({});
    EXPECT_TRUE(pane->rowRects().empty());
}

} // namespace
} // namespace fw
