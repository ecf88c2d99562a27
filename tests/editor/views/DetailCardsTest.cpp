#include "editor/views/DetailCards.h"

#include "DetailCardsRig.h"
#include "editor/model/FieldValue.h"
#include "editor/sheets/TabWalk.h"
#include "editor/views/BindingsTable.h"
#include "editor/views/Card.h"
#include "editor/views/EditorView.h"
#include "editor/views/EditorWindow.h"
#include "editor/views/FieldLabel.h"
#include "editor/views/FieldRow.h"
#include "editor/views/FittedMenu.h"
#include "editor/views/KeyCaptureField.h"
#include "editor/views/KindFields.h"
#include "editor/views/KindPicker.h"
#include "editor/views/LazyPopup.h"
#include "editor/views/QtMenuPresenter.h"
#include "editor/views/VideoPlaceholder.h"
#include "support/PictureChecks.h"
#include "ui/FocusRing.h"
#include "ui/OnboardingAnchors.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <memory>

namespace fw {
namespace {

using namespace ProfileJson;

using DetailCardsTest = DetailCardsRig;

TEST_F(DetailCardsTest, EveryKindShowsItsFieldsAndNothingElse) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    opened();
    for (const auto& kind : schema.triggers()) {
        state->setTriggerKind(kind.id, idAt(0));
        EXPECT_EQ(cards().triggerPicker().title().toStdString(), kind.name);
        for (const auto& key : plainKeys(kind, selected().triggerValues)) {
            EXPECT_NE(cards().triggerFields().row(key), nullptr) << kind.id << " " << key;
        }
        for (const auto& field : kind.fields) {
            if (field.advanced) {
                EXPECT_EQ(cards().triggerFields().row(field.key), nullptr) << kind.id << " " << field.key;
            }
        }
        EXPECT_EQ(cards().videoWidth().has_value(), kind.hasVideo) << kind.id;
    }
    for (const auto& kind : schema.actions()) {
        state->setActionKind(kind.id, idAt(0));
        for (const auto& key : plainKeys(kind, selected().actionValues)) {
            EXPECT_NE(cards().actionFields().row(key), nullptr) << kind.id << " " << key;
        }
        EXPECT_EQ(find<QLabel>("actionHelp")->text().toStdString(), kind.help);
    }
}

TEST_F(DetailCardsTest, AdvancedModeAddsTheAdvancedFieldsInPlace) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    opened();
    const TriggerKind* kind = nullptr;
    const FieldSpec* advancedField = nullptr;
    for (const auto& k : schema.triggers()) {
        for (const auto& f : k.fields) {
            if (f.advanced && advancedField == nullptr && !f.showWhen) {
                kind = &k;
                advancedField = &f;
            }
        }
    }
    ASSERT_NE(advancedField, nullptr);
    state->setTriggerKind(kind->id, idAt(0));
    EXPECT_EQ(cards().triggerFields().row(advancedField->key), nullptr);
    state->setAdvanced(true);
    EXPECT_NE(cards().triggerFields().row(advancedField->key), nullptr);
    state->setAdvanced(false);
    EXPECT_EQ(cards().triggerFields().row(advancedField->key), nullptr);
}

TEST_F(DetailCardsTest, AnUnchosenKindReadsChooseAndShowsOnlyItsTypeRow) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    opened();
    state->setTriggerKind("", idAt(0));
    state->setActionKind("", idAt(0));
    EXPECT_EQ(cards().triggerPicker().title(), "Choose…");
    EXPECT_EQ(cards().actionPicker().title(), "Choose…");
    EXPECT_FALSE(cards().videoWidth().has_value());
    EXPECT_EQ(find<QLabel>("actionHelp")->text(), "Pick an action to see what it does.");
    for (const auto& kind : schema.triggers()) {
        for (const auto& field : kind.fields) {
            EXPECT_EQ(cards().triggerFields().row(field.key), nullptr) << field.key;
        }
    }
}

TEST_F(DetailCardsTest, PickingAKindAppliesItAndChooseReportsTheEmptyId) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    opened();
    QTest::mouseClick(&cards().actionPicker().popup(), Qt::LeftButton);
    ASSERT_TRUE(menus.choose(schema.action("openURL")->name));
    EXPECT_EQ(selected().actionKind, "openURL");
    QTest::mouseClick(&cards().actionPicker().popup(), Qt::LeftButton);
    ASSERT_TRUE(menus.choose("Choose…"));
    EXPECT_EQ(selected().actionKind, "");
}

TEST_F(DetailCardsTest, ChangingKindKeepsRowsWhoseKeyAndKindStay) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    opened();
    const TriggerKind& first = schema.triggers().front();
    const TriggerKind& tap = *schema.trigger("tap");
    state->setTriggerKind(first.id, idAt(0));
    std::string shared;
    for (const auto& field : first.fields) {
        const FieldSpec* other = tap.field(field.key);
        if (other != nullptr && other->kind.index() == field.kind.index() && !field.advanced) {
            shared = field.key;
            break;
        }
    }
    ASSERT_FALSE(shared.empty());
    FieldRow* before = cards().triggerFields().row(shared);
    QWidget* control = &before->control();
    state->setTriggerKind("tap", idAt(0));
    ASSERT_NE(cards().triggerFields().row(shared), nullptr);
    EXPECT_EQ(&cards().triggerFields().row(shared)->control(), control);
    state->setTriggerKind("keyPress", idAt(0));
    EXPECT_EQ(cards().triggerFields().row(shared), nullptr) << "a key press has no " << shared;
}

TEST_F(DetailCardsTest, TypingWritesThroughWithoutRebuildingTheRow) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    opened();
    state->setActionKind("openURL", idAt(0));
    FieldRow* row = cards().actionFields().row("url");
    ASSERT_NE(row, nullptr);
    auto* edit = row->control().findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "https://x.org");
    EXPECT_EQ(cards().actionFields().row("url"), row);
    EXPECT_EQ(row->control().findChild<QLineEdit*>(), edit);
    EXPECT_EQ(edit->text(), "https://x.org");
    EXPECT_EQ(std::get<std::string>(selected().actionValues.at("url")), "https://x.org");
}

TEST_F(DetailCardsTest, AnotherBindingOfTheSameKindsKeepsTheCardsAndNothingOfTheLastBinding) {
    put("work", profile("Work", {binding(keyPress(96), action("maximize")),
                                 binding(keyPress(97), action("maximize"))}));
    opened();
    for (const int i : {0, 1}) {
        state->setActionKind("openURL", idAt(i));
    }
    state->editBinding(idAt(0), [](EditableBinding& b) {
        b.actionValues.insert_or_assign("url", FieldValue(std::string("https://a.example")));
    });
    state->setSelection(idAt(0));
    QCoreApplication::sendPostedEvents();
    const DetailCards* first = &cards();
    auto* url = cards().actionFields().row("url")->control().findChild<QLineEdit*>();
    ASSERT_NE(url, nullptr);
    url->setFocus();
    QTest::keyClicks(url, "/x");
    auto* key = dynamic_cast<KeyCaptureField*>(&cards().triggerFields().row("keyCode")->control());
    ASSERT_NE(key, nullptr);
    QTest::mouseClick(key->findChild<QPushButton*>("keyCaptureButton"), Qt::LeftButton);
    ASSERT_TRUE(key->recording());

    state->setSelection(idAt(1));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(&cards(), first);
    ASSERT_EQ(cards().actionFields().row("url")->control().findChild<QLineEdit*>(), url);
    EXPECT_EQ(url->text(), "");
    EXPECT_FALSE(url->isUndoAvailable()) << "the first binding's typing would come back into the second";
    EXPECT_FALSE(key->recording());
    EXPECT_EQ(key->findChild<QLabel*>("keyCaptureText")->text().toStdString(),
              KeyCaptureField::display(state->binding(idAt(1))->triggerValues, "keyCode", false));
    const FieldValues second = state->binding(idAt(1))->actionValues;
    url->setFocus();
    QTest::keyClick(url, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(url->text(), "");
    EXPECT_EQ(state->binding(idAt(1))->actionValues, second);
    EXPECT_EQ(stringValue(state->binding(idAt(0))->actionValues, "url"), "https://a.example/x");

    state->setSelection(idAt(0));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(url->text(), "https://a.example/x");
}

TEST_F(DetailCardsTest, ARowKeptForAnotherBindingReadsAsItsKindSaysIt) {
    // Both kinds have a switch under one key, named after what each one swallows.
    put("work", profile("Work", {binding(keyPress(96), action("maximize")),
                                 binding({{"type", "mouseButton"}, {"button", 4}, {"clicks", 1}},
                                         action("maximize"))}));
    opened();
    for (const int i : {1, 0, 1}) {
        state->setSelection(idAt(i));
        QCoreApplication::sendPostedEvents();
        const EditableBinding& binding = *state->binding(idAt(i));
        for (const auto& field : schema.trigger(binding.triggerKind)->fields) {
            if (const FieldRow* row = cards().triggerFields().row(field.key)) {
                EXPECT_EQ(row->label().findChild<QLabel*>("fieldLabelText")->text().toStdString(),
                          field.label)
                    << binding.triggerKind << " " << field.key;
            }
        }
    }
}

// Counts the paints each widget gets.
class PaintCounter final : public QObject {
public:
    std::map<QObject*, int> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints[watched];
        }
        return false;
    }
};

TEST_F(DetailCardsTest, AnotherBindingShowsItsRowsInOnePaint) {
    // Rows of another kind come new into cards already on screen and change the cards' sizes.
    put("work", profile("Work", {binding(keyPress(96), action("maximize")),
                                 binding(keyPress(97), action("lockScreen")),
                                 binding(swipe(3, "up"), action("maximize"))}));
    opened();
    state->setActionKind("openURL", idAt(1));
    for (const int i : {1, 2, 0, 2}) {
        SCOPED_TRACE(i);
        PaintCounter counter;
        qApp->installEventFilter(&counter);
        state->setSelection(idAt(i));
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::processEvents();
        }
        qApp->removeEventFilter(&counter);
        EXPECT_GT(counter.paints[&cards()], 0);
        for (const auto& [widget, paints] : counter.paints) {
            EXPECT_EQ(paints, 1) << widget->metaObject()->className() << " "
                                 << widget->objectName().toStdString()
                                 << ": painted in a layout it left again";
        }
    }
}

// MATE's 1366 × 768 screen leaves 714 pixels between its two panels, less than the action kinds' menu needs,
// and Qt split that menu into two columns there. Within such room the menu keeps one column, its entries as
// named and in order, and scrolls: it opens with the chosen kind in view, the wheel brings the first entry,
// and the foot again, where a click picks the last. The trigger kinds fit and open as before, unscrolled.
TEST_F(DetailCardsTest, OnAShortScreenTheKindMenusKeepOneColumnAndTheLongOneScrolls) {
    Json lastKind = action("appleScriptFile");
    lastKind["file"] = "/home/me/tidy.applescript";
    put("work", profile("Work", {binding(keyPress(96), lastKind)}));
    opened();
    ASSERT_EQ(selected().actionKind, "appleScriptFile");
    const auto asked = [&](KindPicker& picker) {
        QTest::mouseClick(&picker.popup(), Qt::LeftButton);
        return menus.menus.back();
    };
    const auto actionKinds = asked(cards().actionPicker());
    const auto triggerKinds = asked(cards().triggerPicker());
    const QRect mate(0, 24, 1366, 714);
    struct Case {
        const char* situation;
        const FakeMenuPresenter::Menu& menu;
        QRect usable;
        bool scrolls;
    };
    const Case cases[] = {
        {"the action kinds between MATE's panels", actionKinds, mate, true},
        {"the action kinds on a 600-high screen with a panel", actionKinds, QRect(0, 0, 1024, 576), true},
        {"the trigger kinds between MATE's panels", triggerKinds, mate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        std::vector<std::string> picks;
        const std::unique_ptr<FittedMenu> menu(QtMenuPresenter::build(
            c.menu.options, c.menu.selected, [&](const std::string& value) { picks.push_back(value); },
            nullptr));
        menu->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
        const QSize size = menu->sizeWithin(c.usable);
        const QRect frame(QtMenuPresenter::placeNextTo(c.usable, QRect(300, 400, 0, 22), size), size);
        EXPECT_TRUE(c.usable.contains(frame));
        menu->popupAt(frame);
        EXPECT_EQ(menu->geometry(), frame);
        QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
        menu->grab().save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/kind-menu-%1-in-%2.png")
                              .arg(c.menu.options.size())
                              .arg(c.usable.height()));

        const auto actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(c.menu.options.size()));
        for (qsizetype i = 0; i < actions.size(); ++i) {
            EXPECT_EQ(actions[i]->text().toStdString(), c.menu.options[i].label);
            EXPECT_EQ(menu->actionGeometry(actions[i]).x(), menu->actionGeometry(actions[0]).x())
                << "one column";
        }
        const auto inView = [&](const QAction* action) {
            return menu->rect().contains(menu->actionGeometry(const_cast<QAction*>(action)));
        };
        QAction* first = actions.front();
        QAction* last = actions.back();
        EXPECT_EQ(inView(first), !c.scrolls);
        EXPECT_TRUE(inView(c.scrolls ? last : first)) << "the chosen kind, else the top";
        if (!c.scrolls) {
            EXPECT_TRUE(inView(last));
            EXPECT_EQ(menu->activeAction(), nullptr);
            continue;
        }
        const auto turnWheel = [&](int delta, const QAction* until) {
            for (int notch = 0; notch < 40 && !inView(until); ++notch) {
                const QPointF middle = QRectF(menu->rect()).center();
                QWheelEvent wheel(middle, menu->mapToGlobal(middle), {}, {0, delta}, Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(menu.get(), &wheel);
            }
            return inView(until);
        };
        EXPECT_TRUE(turnWheel(120, first)) << "the wheel brings the top back";
        EXPECT_TRUE(turnWheel(-120, last)) << "and the foot";
        QTest::mouseClick(menu.get(), Qt::LeftButton, {}, menu->actionGeometry(last).center());
        EXPECT_EQ(picks, std::vector<std::string>{"appleScriptFile"});
    }
}

TEST_F(DetailCardsTest, ThePickersGlowOnlyWhileTheEditorAsks) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    opened();
    EXPECT_FALSE(cards().actionPicker().glowing());
    state->setHighlightActionPicker(true);
    EXPECT_TRUE(cards().actionPicker().glowing());
    EXPECT_FALSE(cards().triggerPicker().glowing());
    state->setHighlightActionPicker(false);
    EXPECT_FALSE(cards().actionPicker().glowing());
}

// The video slot's width at each width of the cards, narrowest last; checks at each that the slot sits in
// the middle of the room the fields leave it in its card, beside them or below them, and that the
// description takes whatever its card has left.
std::vector<int> videoWidthsAcross(DetailCards& detail) {
    QWidget host; // sized by the test, not by the scroll area
    detail.setParent(&host);
    host.show();
    auto* video = detail.findChild<QWidget*>("videoSlot");
    auto* description = detail.findChild<QWidget*>("actionDescription");
    QWidget& triggerCard = *detail.findChild<QWidget*>("triggerCard");
    QWidget& actionCard = *detail.findChild<QWidget*>("actionCard");
    // Where a child's edges lie in its card.
    const auto inCard = [](const QWidget& child, QWidget& card) {
        return QRect(child.mapTo(&card, QPoint(0, 0)), child.size());
    };
    std::vector<int> widths;
    for (int width : {2400, 1400, 1000, 700}) {
        SCOPED_TRACE(width);
        detail.resize(width, 400);
        QApplication::processEvents();
        widths.push_back(detail.videoWidth().value_or(0));
        EXPECT_EQ(detail.width(), width);
        const QRect fields = inCard(detail.triggerFields(), triggerCard);
        const QRect slot = inCard(*video, triggerCard);
        const int roomLeft = slot.top() > fields.bottom() ? Card::margin : fields.right();
        EXPECT_NEAR(slot.center().x(), (roomLeft + triggerCard.width() - Card::margin) / 2, 9);
        EXPECT_EQ(inCard(*description, actionCard).right(), actionCard.width() - Card::margin - 1);
        if (const auto* box = detail.findChild<VideoPlaceholder*>()) {
            EXPECT_EQ(box->width(), VideoPlaceholder::boxWidth) << "the placeholder never narrows";
            EXPECT_TRUE(QRect(QPoint(), triggerCard.size()).contains(inCard(*box, triggerCard)));
        }
    }
    EXPECT_TRUE(std::is_sorted(widths.rbegin(), widths.rend())) << "each step is a narrower slot";
    EXPECT_TRUE(detail.actionStacked());
    detail.resize(2400, 400);
    EXPECT_FALSE(detail.actionStacked());
    detail.setParent(nullptr);
    return widths;
}

TEST_F(DetailCardsTest, TheVideoStepsDownAndFinallyMovesBelowTheFields) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    // A clip that is found, even if it never plays: the slot is the video's.
    DetailCards& detail =
        opened({1180, 900}, [](const QString& name) { return std::optional(name + QStringLiteral(".mp4")); });
    pane->detail().cardSlot().takeWidget();
    const std::unique_ptr<DetailCards> owned(&detail);
    ASSERT_EQ(detail.findChild<VideoPlaceholder*>(), nullptr);
    const std::vector<int> widths = videoWidthsAcross(detail);
    EXPECT_EQ(widths.front(), 340);
    EXPECT_EQ(widths.back(), 160) << "below the fields";
}

// At the editor's opening size on a 1366 × 768 screen the built-in profile's first binding, a Magic Mouse
// swipe, shows its Detect link whole above the fold of the cards' area.
TEST_F(DetailCardsTest, AtTheOpeningSizeTheTouchCardsDetectLinkIsWhole) {
    put("work", profile("Work", {binding(swipe(2, "up", "magicMouse"), action("maximize"))}));
    opened({1000, 626});
    QScrollArea& area = pane->detail().cardSlot();
    const QWidget* detect = find("touchCaptureButton");
    ASSERT_NE(detect, nullptr);
    const QRect place(detect->mapTo(area.viewport(), QPoint()), detect->size());
    EXPECT_TRUE(area.viewport()->rect().contains(place))
        << place.bottom() << " below " << area.viewport()->height();
    EXPECT_EQ(find<QTableView>("bindingsTable")->viewport()->height(),
              BindingsPane::leastRows * (BindingsTable::cellHeight + BindingsTable::rowSpacing))
        << "no empty strip under the rows";
}

// At the editor's opening size the clip sits below the fields with no more than the stack's spacing
// between, and the trigger card ends under it: the clip is asked its height at the slot's width, not at
// the card's.
TEST_F(DetailCardsTest, BelowTheFieldsTheClipFollowsThemAndEndsTheCard) {
    put("work", profile("Work", {binding(swipe(2, "up", "magicMouse"), action("maximize"))}));
    DetailCards& detail =
        opened({1000, 840}, [](const QString& name) { return std::optional(name + QStringLiteral(".mp4")); });
    ASSERT_EQ(detail.videoWidth(), 160) << "below the fields at this width";
    QWidget& card = *detail.findChild<QWidget*>("triggerCard");
    const auto inCard = [&card](const QWidget& child) {
        return QRect(child.mapTo(&card, QPoint(0, 0)), child.size());
    };
    const QRect fields = inCard(detail.triggerFields());
    const QRect clip = inCard(*detail.findChild<QWidget*>("gestureVideo"));
    EXPECT_EQ(clip.size(), QSize(160, 109));
    EXPECT_EQ(clip.top() - fields.bottom() - 1, 12);
    EXPECT_EQ(card.height() - clip.bottom() - 1, Card::margin);
}

// Detecting a mouse button and storing it with its mouse, however long the mouse's name, leaves both cards
// where they were: the person's eyes stay on the button they are recording.
TEST_F(DetailCardsTest, DetectingAMouseButtonKeepsTheCardsInPlace) {
    put("work", profile("Work", {binding({{"type", "mouseButton"}, {"button", 3}, {"clicks", 1}},
                                         action("maximize"))}));
    desktop.deviceRegistry().add(7,
                                 RegistryDeviceProperties{1133, 49271, std::string("M1"),
                                                          std::string("Logitech USB Optical Wireless "
                                                                      "Receiver Mouse with Side Buttons")});
    opened({1000, 900});
    const auto places = [&] {
        QCoreApplication::sendPostedEvents();
        return std::pair(find("triggerCard")->geometry(), find("actionCard")->geometry());
    };
    const auto idle = places();
    QTest::mouseClick(find<QPushButton>("mouseCaptureButton"), Qt::LeftButton);
    EXPECT_EQ(places(), idle) << "while it detects";
    InputEvent press;
    press.type = InputEventType::otherMouseDown;
    press.buttonNumber = 4;
    press.senderID = 7;
    desktop.inputTap().send(press);
    timers.runPending();
    timers.runPending();
    ASSERT_EQ(stringValue(selected().triggerValues, "devName"),
              "Logitech USB Optical Wireless Receiver Mouse with Side Buttons");
    EXPECT_EQ(places(), idle) << "with the mouse recorded";
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    pane->grab().save(FW_UI_SNAPSHOTS_DIR "/detail-mouse-recorded.png");
}

// On a 1366 × 768 or a 1024 × 768 screen the editor opens 1000 wide, and maximised on the smaller one it is
// 1024. However long the value a capture row shows (the middle button just detected, a media key's name
// with every modifier, with or without the advanced fields), the trigger card keeps its width and the
// action card stays whole beside it: recording the middle button used to widen the trigger card until the
// action card was cut off behind a scroll bar.
TEST_F(DetailCardsTest, ALongCapturedValueKeepsBothCardsInsideTheWindow) {
    Json mediaKey = keyPress(static_cast<int>(kMediaKeyCodeBase) + 23); // "Keyboard Light Toggle"
    mediaKey["modifiers"] = {"command", "shift", "control", "option"};
    put("work",
        profile("Work", {binding({{"type", "mouseButton"}, {"button", 3}, {"clicks", 1}}, action("maximize")),
                         binding(mediaKey, action("maximize"))}));
    opened({EditorWindow::firstWidth, 900});
    QScrollArea& area = pane->detail().cardSlot();
    const auto settle = [] {
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents();
        }
    };
    const auto checkInside = [&](const std::string& label) {
        for (const int width : {EditorWindow::firstWidth, 1024}) {
            SCOPED_TRACE(label + " at " + std::to_string(width));
            pane->resize(width, 900);
            settle();
            EXPECT_EQ(area.horizontalScrollBar()->maximum(), 0);
            const QWidget* card = find("actionCard");
            EXPECT_LE(card->mapTo(area.viewport(), QPoint(card->width(), 0)).x(), area.viewport()->width());
        }
    };

    const int buttonThreeWidth = find("triggerCard")->width();
    QTest::mouseClick(find<QPushButton>("mouseCaptureButton"), Qt::LeftButton);
    InputEvent press;
    press.type = InputEventType::otherMouseDown;
    press.buttonNumber = 2;
    desktop.inputTap().send(press);
    timers.runPending();
    timers.runPending();
    settle();
    ASSERT_EQ(find<QLabel>("mouseCaptureLabel")->text(), "Middle button");
    EXPECT_EQ(find("triggerCard")->width(), buttonThreeWidth);
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    pane->grab().save(FW_UI_SNAPSHOTS_DIR "/detail-middle-button.png");
    checkInside("the middle button");

    state->setSelection(idAt(1));
    settle();
    ASSERT_TRUE(find<QLabel>("keyCaptureText")->text().startsWith("Keyboard Light Toggle"));
    checkInside("a media key");
    pane->grab().save(FW_UI_SNAPSHOTS_DIR "/detail-media-key.png");
    state->setAdvanced(true);
    for (const std::size_t index : {0u, 1u}) {
        state->setSelection(idAt(index));
        checkInside("advanced, binding " + std::to_string(index));
    }
}

// At the editor's narrowest, and a pixel wider, every action's card stands whole beside a key press's: the
// cards do not scroll sideways. The widest rows were a script's field, a file's path with its button, and a
// caption longer than "Show when fired" (a zone move's "Preserve other axis", the app switcher's "When
// already open"), which now wraps into the width "Show when fired" takes, shown whole.
TEST_F(DetailCardsTest, AtTheNarrowestEditorTheActionsFitBesideAKeyPress) {
    put("work", profile("Work", {binding(keyPress(96), action("maximize"))}));
    opened({EditorView::minimumWidth, 900});
    QScrollArea& area = pane->detail().cardSlot();
    const auto settle = [] {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
        }
    };
    for (const int width : {EditorView::minimumWidth, EditorView::minimumWidth + 1}) {
        pane->resize(width, 900);
        for (const auto& kind : schema.actions()) {
            SCOPED_TRACE(std::to_string(width) + " " + kind.id);
            state->setActionKind(kind.id, idAt(0));
            settle();
            EXPECT_EQ(area.horizontalScrollBar()->maximum(), 0);
            for (const QLabel* caption : find("actionFields")->findChildren<QLabel*>("fieldLabelText")) {
                EXPECT_GE(caption->height(), caption->heightForWidth(caption->width()))
                    << caption->text().toStdString() << " shows whole";
            }
        }
    }
    // The long captions wrap into the column of "Show when fired", which stands on one line.
    const auto wraps = [&](const QString& text) {
        for (const QLabel* caption : find("actionFields")->findChildren<QLabel*>("fieldLabelText")) {
            if (caption->text() == text) {
                return caption->width() < caption->sizeHint().width();
            }
        }
        ADD_FAILURE() << "no caption " << text.toStdString();
        return false;
    };
    for (const char* kind : {"moveToNextZone", "appSwitcher"}) {
        SCOPED_TRACE(kind);
        state->setActionKind(kind, idAt(0));
        settle();
        EXPECT_TRUE(wraps(kind == std::string("appSwitcher") ? "When already open" : "Preserve other axis"));
        EXPECT_FALSE(wraps("Show when fired"));
    }
}

// The zone action's screen choice is the widest row of the cards; at the narrowest window it must still be
// reachable, not cut off at the edge of the cards' area.
TEST_F(DetailCardsTest, AtTheNarrowestWindowTheCardsScrollToTheirRightEdge) {
    Json zone = action("moveToZone");
    zone["zone"] = 3;
    put("work", profile("Work", {binding(keyPress(40), zone)}));
    opened({EditorView::minimumWidth, 900});
    QScrollArea& area = pane->detail().cardSlot();
    for (const char* name : {"triggerFields", "actionFields"}) {
        SCOPED_TRACE(name);
        const QWidget* fields = find(name);
        ASSERT_NE(fields, nullptr);
        EXPECT_GE(fields->width(), fields->minimumSizeHint().width()) << "no row squeezed under its text";
        area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum());
        const QPoint rightEdge = fields->mapTo(area.viewport(), QPoint(fields->width(), 0));
        EXPECT_LE(rightEdge.x(), area.viewport()->width()) << "its right edge can be scrolled to";
    }
}

// GNOME sets the desktop's text at 11 points. On a 1024-wide screen, with the editor maximised or at its
// opening size, every action's card fits the detail area: a row too wide for one line wraps instead of
// making the cards scroll sideways.
TEST_F(DetailCardsTest, OnA1024WideScreenAtGnomesTextSizeNoActionScrollsSideways) {
    struct DesktopFont {
        QFont before = QApplication::font();
        DesktopFont() { QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 11)); }
        ~DesktopFont() { QApplication::setFont(before); }
    } gnome;
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    opened({1024, 700});
    QScrollArea& area = pane->detail().cardSlot();
    const auto settle = [] {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
        }
    };
    for (const int width : {EditorWindow::firstWidth, 1024}) {
        pane->resize(width, 700);
        for (const auto& kind : schema.actions()) {
            SCOPED_TRACE(std::to_string(width) + " " + kind.id);
            state->setActionKind(kind.id, idAt(0));
            settle();
            EXPECT_EQ(area.horizontalScrollBar()->maximum(), 0);
            const QWidget* card = find("actionCard");
            EXPECT_LE(card->mapTo(area.viewport(), QPoint(card->width(), 0)).x(), area.viewport()->width());
        }
    }

    // The screen modes of "Move cursor" stand two to a row here, and in one row where there is room.
    state->setActionKind("moveCursor", idAt(0));
    for (const auto& [width, oneRow] : {std::pair{1024, false}, std::pair{1600, true}}) {
        SCOPED_TRACE(width);
        pane->resize(width, 700);
        settle();
        EXPECT_EQ(find("screenMode_specific")->y() == find("screenMode_absolute")->y(), oneRow);
        if (width == 1024) {
            QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
            pane->grab().save(FW_UI_SNAPSHOTS_DIR "/detail-move-cursor-1024.png");
        }
    }
}

TEST_F(DetailCardsTest, WithoutItsClipTheCardKeepsThePlaceholdersWholeWidthAtEveryStep) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    DetailCards& detail = opened({1180, 900}, [](const QString&) { return std::optional<QString>(); });
    pane->detail().cardSlot().takeWidget();
    const std::unique_ptr<DetailCards> owned(&detail);
    ASSERT_NE(detail.findChild<VideoPlaceholder*>(), nullptr);
    const std::vector<int> widths = videoWidthsAcross(detail);
    EXPECT_EQ(widths.front(), 340);
    EXPECT_EQ(widths.back(), VideoPlaceholder::boxWidth) << "below the fields, still 190 wide";
}

} // namespace
} // namespace fw

namespace fw {
namespace {

// A touch, a key and a window binding as the editor draws them; the pictures are kept for a look by eye.
TEST_F(DetailCardsTest, PicturesOfATouchAKeyAndAWindowBinding) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize")),
                                 binding(keyPress(12), action("lockScreen")),
                                 binding(swipe(4, "left"), action("center"))}));
    opened({1280, 900});
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    const struct {
        std::size_t index;
        const char* file;
        bool video;
    } cases[] = {
        {0, "/detail-touch.png", true}, {1, "/detail-key.png", false}, {2, "/detail-window.png", true}};
    for (const auto& c : cases) {
        state->setSelection(idAt(c.index));
        QCoreApplication::sendPostedEvents();
        QWidget& shown = pane->detail();
        const QImage image = shown.grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(QString::fromLatin1(FW_UI_SNAPSHOTS_DIR) + QString::fromLatin1(c.file));
        auto* trigger = cards().findChild<QWidget*>(QStringLiteral("triggerCard"));
        auto* action = cards().findChild<QWidget*>(QStringLiteral("actionCard"));
        // Both cards side by side, white inside.
        const QRect t(trigger->mapTo(&shown, QPoint()), trigger->size());
        const QRect a(action->mapTo(&shown, QPoint()), action->size());
        EXPECT_LT(t.right(), a.left()) << c.file;
        EXPECT_TRUE(near(image.pixelColor(t.topLeft() + QPoint(t.width() / 2, 4)), Qt::white, 3)) << c.file;
        EXPECT_EQ(cards().videoWidth().has_value(), c.video) << c.file;
        if (auto* video = cards().findChild<VideoPlaceholder*>(); c.video && video != nullptr) {
            const QRect v(video->mapTo(&shown, QPoint()), video->size());
            EXPECT_TRUE(t.contains(v)) << c.file;
            EXPECT_GT(countPixels(image, v, [](const QColor& p) { return !near(p, Qt::white, 8); }), 200)
                << c.file;
        }
        // The description panel's help is drawn: dark text pixels inside the action card.
        EXPECT_GT(countPixels(image, a, [](const QColor& p) { return p.lightness() < 120; }), 100) << c.file;
    }
}

// Until a binding shows its cards the tour points at the detail area; once they show, at each card.
TEST_F(DetailCardsTest, TheTourPointsAtEachCardOnceItShows) {
    opened();
    const OnboardingAnchorMap anchors = OnboardingAnchors::collect(*pane);
    for (const auto& [target, name] : {std::pair{OnboardingTarget::triggerCard, "triggerCard"},
                                       std::pair{OnboardingTarget::actionCard, "actionCard"}}) {
        SCOPED_TRACE(name);
        const auto* card = pane->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(anchors.contains(target));
        // As much of the card as the scrolled detail area shows.
        QRect shown(card->mapTo(pane, QPoint(0, 0)), card->size());
        for (const QScrollArea* area : pane->findChildren<QScrollArea*>()) {
            if (area->viewport()->isAncestorOf(card)) {
                shown &= QRect(area->viewport()->mapTo(pane, QPoint(0, 0)), area->viewport()->size());
            }
        }
        EXPECT_EQ(anchors.at(target), QRectF(shown));
    }
}

TEST_F(DetailCardsTest, TabGoesFromTheListButtonsDownEachCardAsItReadsThenToTheNameAndNotes) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    opened();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Where the focus goes: the control's own name, or its row's for the controls rows share.
    const auto tabbedThrough = [&](int presses) {
        find<QWidget>("removeBinding")->setFocus(Qt::TabFocusReason);
        std::vector<std::string> names;
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QWidget* focus = QApplication::focusWidget();
            const QString own = focus->objectName();
            const bool shared = own == "kindPopup" || own == "enumPopup" || own == "fieldSwitch" ||
                                own.startsWith("step") || own.startsWith("modifier");
            names.push_back((shared ? focus->parentWidget()->objectName() : own).toStdString());
        }
        return names;
    };
    EXPECT_EQ(tabbedThrough(10),
              (std::vector<std::string>{"triggerKindPicker", "field_device", "field_fingers", "field_fingers",
                                        "field_direction", "touchCaptureButton", "actionKindPicker",
                                        "messageSwitch", "bindingName", "bindingNotes"}));

    // Rows built for another kind take their places in the order too.
    state->setTriggerKind("keyPress", idAt(0));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(tabbedThrough(13),
              (std::vector<std::string>{"triggerKindPicker", "keyCaptureButton", "field_modifiers",
                                        "field_modifiers", "field_modifiers", "field_modifiers", "appPopup",
                                        "appRefresh", "field_suppress", "field_repeatWhenHeld",
                                        "actionKindPicker", "messageSwitch", "bindingName"}));
}

// A screen reader says each control's name as the focus reaches it: switches and text fields by their
// row's caption, a button drawn as a symbol by its tip.
TEST_F(DetailCardsTest, EveryControlTabReachesHasANameAScreenReaderSays) {
    put("work", profile("Work", {binding(keyPress(96), action("maximize"))}));
    opened();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    find<QWidget>("removeBinding")->setFocus(Qt::TabFocusReason);
    std::vector<std::string> names;
    for (int i = 0; i < 14; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names.push_back(accessibleNameOf(*QApplication::focusWidget()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Key press", "Record", "Ctrl", "Alt", "Shift", "Super", "(any app)",
                         "Refresh the list from the apps running right now", "Swallow key",
                         "Repeat while held", "Maximize window", "Show when fired", "Name", "Notes"}));
}

TEST_F(DetailCardsTest, AddingABindingTakesTheFocusToItsTriggerChooser) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    opened();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* add = find<QWidget>("addBinding");
    // By the mouse: the focus moves, without a ring while the keyboard has not been used.
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(state->bindings().size(), 2u);
    ASSERT_EQ(cards().bindingID(), idAt(1));
    QWidget* chooser = &cards().triggerPicker().popup();
    EXPECT_EQ(QApplication::focusWidget(), chooser);
    EXPECT_FALSE(FocusRing::shows(*chooser));

    // By the keyboard: the chooser shows its ring, and a second Space opens its menu rather than adding.
    QTest::keyClick(chooser, Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), add);
    QTest::keyClick(add, Qt::Key_Space);
    ASSERT_EQ(state->bindings().size(), 3u);
    chooser = &cards().triggerPicker().popup();
    EXPECT_EQ(QApplication::focusWidget(), chooser);
    EXPECT_TRUE(FocusRing::shows(*chooser));
    const std::size_t menusShown = menus.menus.size();
    QTest::keyClick(chooser, Qt::Key_Space);
    EXPECT_EQ(state->bindings().size(), 3u);
    EXPECT_EQ(menus.menus.size(), menusShown + 1);
}

} // namespace
} // namespace fw
