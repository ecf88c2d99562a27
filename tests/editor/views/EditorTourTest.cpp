#include "EditorWindowRig.h"
#include "FakeFieldServices.h"
#include "FakeTouchCapture.h"
#include "editor/views/BindingsPane.h"
#include "editor/views/EditorView.h"
#include "ui/OnboardingCoordinator.h"
#include "ui/OnboardingOverlay.h"
#include "ui/ReturnPressesButton.h"
#include "ui/SpotlightLayout.h"

#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

namespace fw {
namespace {

// The editor window under a tour of the process's own, which opens the editor and picks its first binding
// as the real application's does.
class EditorTourTest : public EditorWindowRig {
protected:
    EditorTourTest() {
        OnboardingCoordinator::setShared(&tour);
        tour.setHooks({.openEditor = [this] { controller.show(); },
                       .selectFirstBinding = [this] { controller.selectFirstBinding(); },
                       .focus =
                           [this](OnboardingWindow window) {
                               if (window == OnboardingWindow::editor) {
                                   controller.show();
                               }
                           }});
        twoProfiles();
    }
    ~EditorTourTest() override { OnboardingCoordinator::setShared(nullptr); }

    EditorView& view() const { return controller.window()->view(); }
    OnboardingOverlay& overlay() const { return *view().tourLayer(); }
    // The widget's rectangle in the view's coordinates, where the overlay draws.
    QRectF placeOf(const char* name) const {
        const QWidget* widget = find(name);
        return {QPointF(widget->mapTo(&view(), QPoint(0, 0))), QSizeF(widget->size())};
    }
    // Starts the tour at the step and lets the overlay place itself.
    void startAt(const std::string& id) {
        tour.start(id);
        QCoreApplication::sendPostedEvents();
        overlay().refresh();
    }

    // Presses a button of the tour's card as a click does.
    void pressOnCard(const char* button) {
        QTest::mouseClick(overlay().callout()->findChild<QPushButton*>(QString::fromLatin1(button)),
                          Qt::LeftButton);
        settle();
    }

    OnboardingCoordinator tour{desktop.userDefaults(), eventLog, "facts"};
};

TEST_F(EditorTourTest, EachEditorStepPutsTheHoleOverItsMarkedWidget) {
    const std::pair<const char*, const char*> steps[] = {
        {"triggerCard", "detailCards"}, {"nameNotes", "nameNotes"}, {"addBinding", "addBinding"},
        {"saveRevert", "saveRevert"},   {"profiles", "profiles"},   {"allSet", "helpButton"},
    };
    for (const auto& [id, widget] : steps) {
        SCOPED_TRACE(id);
        startAt(id);
        ASSERT_NE(overlay().callout(), nullptr);
        EXPECT_TRUE(overlay().isVisible());
        EXPECT_EQ(overlay().targetRect(), placeOf(widget));
        ASSERT_TRUE(overlay().hole());
        EXPECT_TRUE(overlay().hole()->contains(placeOf(widget)));
    }
    // The action card's area is the same as the trigger card's until the cards exist, but for its scroll bar.
    startAt("actionCard");
    ASSERT_TRUE(overlay().targetRect());
    EXPECT_TRUE(placeOf("detailCards").contains(*overlay().targetRect()));
}

// The ring of the profiles step hugs the profile controls, with the combined view's note when it shows,
// not the band's empty space beside them.
TEST_F(EditorTourTest, TheProfilesStepRingsTheProfileControlsAlone) {
    for (const bool combined : {false, true}) {
        SCOPED_TRACE(combined ? "combined view" : "one profile");
        controller.show();
        if (combined) {
            controller.state()->requestSwitch(combinedViewID);
        }
        startAt("profiles");
        const QRectF controls =
            placeOf("profilePicker").united(placeOf(combined ? "combinedNote" : "manageProfiles"));
        ASSERT_TRUE(overlay().targetRect());
        const QRectF target = *overlay().targetRect();
        EXPECT_TRUE(target.contains(controls));
        EXPECT_LE(target.width(), controls.width() + 2) << "no wider than the controls";
    }
}

TEST_F(EditorTourTest, TheRowStepsPointAtTheFirstRowOfTheList) {
    startAt("bindingRow");
    const auto& rows = view().findChild<BindingsPane*>(QStringLiteral("bindingsPane"))->rowRects();
    ASSERT_TRUE(rows.contains(TableTourTarget::bindingRow));
    const QRectF list = placeOf("bindingsList");
    const QRectF row = QRectF(rows.at(TableTourTarget::bindingRow)).translated(list.topLeft());
    EXPECT_EQ(overlay().targetRect(), row);
    EXPECT_TRUE(list.contains(row));
    startAt("bindingToggle");
    ASSERT_TRUE(overlay().targetRect());
    EXPECT_TRUE(row.contains(*overlay().targetRect()));
    EXPECT_LT(overlay().targetRect()->width(), row.width() / 4) << "the toggle's cell only";
}

// With the list scrolled down to a binding far below, the first row is out of view: the ring would stand on
// the chips above the list.
TEST_F(EditorTourTest, ARowStepScrollsTheFirstRowIntoViewBeforeRingingIt) {
    std::vector<Json> many;
    for (int key = 0; key < 40; ++key) {
        many.push_back(ProfileJson::binding(ProfileJson::keyPress(key), ProfileJson::action("lockScreen")));
    }
    put("work", ProfileJson::profile("Work", many));
    EditorState& state = shown();
    ASSERT_EQ(state.bindings().size(), 40u);
    state.setSelection(state.bindings().back().id);
    settle();
    const auto* table = find<QTableView>("bindingsTable");
    ASSERT_GT(table->verticalScrollBar()->value(), 0) << "the last row is in view, the first is not";

    for (const char* step : {"bindingRow", "bindingTrigger"}) {
        SCOPED_TRACE(step);
        startAt(step);
        EXPECT_EQ(table->verticalScrollBar()->value(), 0);
        const QRectF rows(QPointF(table->viewport()->mapTo(&view(), QPoint(0, 0))),
                          QSizeF(table->viewport()->size()));
        ASSERT_TRUE(overlay().targetRect());
        EXPECT_TRUE(rows.contains(*overlay().targetRect())) << "on the row, not above the list";
        find<QAbstractScrollArea>("bindingsTable")
            ->verticalScrollBar()
            ->setValue(table->verticalScrollBar()->maximum());
    }
}

TEST_F(EditorTourTest, TheOverlayLeavesWithTheEditorStepsAndDimsAllButTheHole) {
    startAt("addBinding");
    const QImage clear = [&] {
        overlay().hide();
        QImage image = view().grab().toImage();
        overlay().show();
        return image;
    }();
    const QImage shot = view().grab().toImage();
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    shot.save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/editor-tour.png"));
    EXPECT_EQ(shot.size(), view().size());
    const QRectF hole = *overlay().hole();
    const QPoint inside = placeOf("addBinding").center().toPoint();
    EXPECT_EQ(shot.pixel(inside), clear.pixel(inside)) << "the hole shows the button as it is";
    // The list's empty lower part, away from hole and callout.
    const QPoint outside(view().width() - 30, view().height() - 30);
    ASSERT_FALSE(hole.contains(outside));
    const double keep = 1 - SpotlightLayout::scrimOpacity;
    EXPECT_NEAR(qRed(shot.pixel(outside)), qRed(clear.pixel(outside)) * keep, 3) << "dimmed";

    // The settings window's step is none of the editor's.
    tour.show(OnboardingCoordinator::steps().at(1));
    EXPECT_FALSE(overlay().isVisible());
    EXPECT_EQ(overlay().callout(), nullptr);
}

// Return goes on with the tour wherever the focus is in the editor: on the card, where it lands as the
// editor opens for the tour, as in the list.
TEST_F(EditorTourTest, ReturnGoesOnWithTheTourFromWhereTheEditorsFocusLands) {
    const ReturnPressesButton returnPresses;
    startAt("bindingRow");
    QWidget* window = controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (const char* holder : {"", "bindingsTable"}) {
        SCOPED_TRACE(holder);
        if (*holder != 0) {
            find(holder)->setFocus(Qt::TabFocusReason);
        }
        const std::string before = tour.current()->id;
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Return);
        settle();
        ASSERT_TRUE(tour.current());
        EXPECT_NE(tour.current()->id, before) << focus->objectName().toStdString();
    }
}

// The tour leaves the editor's controls to the person: Record takes the next key, the Return that goes on
// with the tour included, and the tour stays on its step.
TEST_F(EditorTourTest, WhileTheTourShowsRecordTakesTheNextKeyReturnIncluded) {
    put("work", ProfileJson::profile("Work", {ProfileJson::binding(ProfileJson::keyPress(12),
                                                                   ProfileJson::action("lockScreen"))}));
    FakeTouchCapture touches;
    desktop.fail("tap.create"); // no keyboard to wait for: the key is stored at once
    controller.show();
    view().setFieldServices(fakeFieldServices(desktop, menus, files, timers, clock, touches,
                                              [](const QKeyEvent& key) -> std::optional<std::int64_t> {
                                                  switch (key.key()) {
                                                  case Qt::Key_F12:
                                                      return 111;
                                                  case Qt::Key_Return:
                                                      return 36;
                                                  default:
                                                      return std::nullopt;
                                                  }
                                              }));
    const ReturnPressesButton returnPresses;
    startAt("triggerCard");
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
    for (const auto& [key, code] : {std::pair{Qt::Key_F12, 111}, std::pair{Qt::Key_Return, 36}}) {
        SCOPED_TRACE(code);
        clock.advance(1); // Record right after a stop is refused, and the cards built before stopped theirs
        auto* record = find<QPushButton>("keyCaptureButton");
        ASSERT_NE(record, nullptr);
        QTest::mouseClick(record, Qt::LeftButton);
        ASSERT_EQ(record->text(), QStringLiteral("Cancel")) << "recording";
        QTest::keyClick(QApplication::focusWidget(), key);
        settle();
        EXPECT_EQ(intValue(controller.state()->bindings().front().triggerValues, "keyCode"), code);
        EXPECT_EQ(tour.current()->id, "triggerCard");
    }
}

// A person going through the tour with the keys holds the focus on the card's buttons. When the card goes,
// the focus goes to the list, not to the band's first chip; a next card in the same window keeps it.
TEST_F(EditorTourTest, TheFocusOnTheCardGoesToTheListWhenTheCardGoes) {
    const auto pressOnCard = [this](const char* button) {
        QWidget* pressed = overlay().callout()->findChild<QWidget*>(QString::fromLatin1(button));
        pressed->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pressed, Qt::Key_Space);
        settle();
    };
    startAt("bindingRow");
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
    pressOnCard("onboardingNext");
    ASSERT_TRUE(tour.current());
    ASSERT_NE(overlay().callout(), nullptr);
    EXPECT_TRUE(overlay().callout()->isAncestorOf(QApplication::focusWidget())) << "the next card keeps it";

    pressOnCard("onboardingSkip");
    EXPECT_FALSE(tour.current());
    EXPECT_EQ(QApplication::focusWidget(), find("bindingsTable"));

    // The last step's Done ends the tour the same way.
    startAt("allSet");
    pressOnCard("onboardingNext");
    EXPECT_FALSE(tour.current());
    EXPECT_EQ(QApplication::focusWidget(), find("bindingsTable"));
}

// Each step shows the editor again, which reads the profile again. The cards stay where the person scrolled
// them, unless the step points at a card out of view: that one scrolls in, as little as it takes.
TEST_F(EditorTourTest, TheStepsKeepTheCardsWhereThePersonScrolledThem) {
    put("work", ProfileJson::profile("Work", {ProfileJson::binding(ProfileJson::keyPress(12),
                                                                   ProfileJson::action("lockScreen"))}));
    FakeTouchCapture touches;
    controller.show();
    controller.window()->placeOn(QRect(0, 0, 1366, 700));
    view().setFieldServices(fakeFieldServices(desktop, menus, files, timers, clock, touches));
    startAt("selectBinding");
    auto* cards = find<QScrollArea>("detailCards");
    QScrollBar* scroll = cards->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the cards scroll";
    // Whether the view shows as much of the card as it can hold.
    const auto shown = [&](const char* card) {
        const QWidget* part = find(card);
        const QRect place(part->mapTo(cards->viewport(), QPoint(0, 0)), part->size());
        const QRect view = cards->viewport()->rect();
        return place.intersected(view).height() == std::min(place.height(), view.height());
    };
    scroll->setValue(scroll->maximum());
    ASSERT_FALSE(shown("actionCard"))
        << "the action card, shorter than the trigger card, ends above the view";
    pressOnCard("onboardingNext");
    ASSERT_EQ(tour.current()->id, "triggerCard");
    EXPECT_EQ(scroll->value(), scroll->maximum()) << "the trigger card fills the view as it is";

    pressOnCard("onboardingNext");
    ASSERT_EQ(tour.current()->id, "actionCard");
    EXPECT_TRUE(shown("actionCard"));
    EXPECT_GT(scroll->value(), 0) << "scrolled no further than the action card needs";

    scroll->setValue(scroll->maximum());
    pressOnCard("onboardingNext");
    ASSERT_EQ(tour.current()->id, "nameNotes");
    EXPECT_EQ(scroll->value(), scroll->maximum()) << "the name and notes lie below the cards";
}

// A person going by the keys finds the tour's card first: it takes the focus as it comes to the editor,
// from the settings window or as the editor opens, and keeps it from step to step. The person may take the
// focus elsewhere; the tour going on leaves it there.
TEST_F(EditorTourTest, TheCardTakesTheFocusAsItComesToTheEditor) {
    const auto focusOnCard = [this](const char* button) {
        QWidget* focus = QApplication::focusWidget();
        return overlay().callout() != nullptr && focus != nullptr &&
               focus == overlay().callout()->findChild<QWidget*>(QString::fromLatin1(button));
    };
    const ReturnPressesButton returnPresses;
    tour.start("openEditor");
    tour.advance(*tour.current()); // the settings window's Next opens the editor
    settle();
    ASSERT_EQ(tour.current()->id, "bindingRow");
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
    EXPECT_TRUE(focusOnCard("onboardingNext"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(focusOnCard("onboardingBack")) << "the card's buttons go together";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    ASSERT_EQ(tour.current()->id, "bindingToggle");
    EXPECT_TRUE(focusOnCard("onboardingNext")) << "kept from step to step";

    find("bindingsTable")->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    ASSERT_EQ(tour.current()->id, "bindingTrigger");
    EXPECT_EQ(QApplication::focusWidget(), find("bindingsTable")) << "where the person took it";

    // Back to the settings window's step, and on to the editor again.
    tour.show(OnboardingCoordinator::steps().at(1));
    settle();
    tour.show(OnboardingCoordinator::steps().at(2));
    settle();
    EXPECT_TRUE(focusOnCard("onboardingNext"));
}

} // namespace
} // namespace fw
