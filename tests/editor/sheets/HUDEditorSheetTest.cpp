/*
 * Tests the sheet that edits a binding's overlay message. SetUp adds one 1440 × 900 display and
 * installs a FiredHUD, drawn by a FakeHUDPresenter, as the shared overlay, so Preview can show
 * something. TearDown takes it out again and deletes any sheet still open. opened() bootstraps the
 * store, opens the state, adds one binding with the given settings and opens the sheet for it,
 * with "⌘K" as trigger and "Maximize window" as action. The sheet edits a working copy, and only
 * Save or Return writes it to the binding. The tests cover defaults, steppers, the position grid,
 * colour wells, automatic text colour, Preview, the ways to close and the drawn picture.
 */
#include "editor/sheets/HUDEditorSheet.h"

#include "TabWalk.h"
#include "actions/FakeHUDPresenter.h"
#include "actions/FiredHUD.h"
#include "actions/HUDContentView.h"
#include "editor/model/EditorRig.h"
#include "editor/model/EditorState.h"
#include "editor/sheets/ColorWell.h"
#include "editor/sheets/HUDPositionGrid.h"
#include "support/PictureChecks.h"
#include "ui/Theme.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace fw {
namespace {

// Components run 0…1, with alpha last.
constexpr HUDColor white{1, 1, 1, 1};
constexpr HUDColor black{0, 0, 0, 1};

// A message with only the fields that fill sets.
template <class Fill> HUDConfig message(Fill fill) {
    HUDConfig config;
    fill(config);
    return config;
}

// The message sheet over a window, for the one binding of a fresh profile, with the process's overlay drawn
// by a fake panel on one screen. The names stand in for a trigger and an action.
class HUDEditorSheetTest : public ::testing::Test, protected EditorRig {
protected:
    FakeHUDPresenter presenter{clock};
    // Built on the rig's timers, so a preview reaches the presenter only after
    // timers.runPending().
    FiredHUD overlay{timers, timers, desktop.displays(), desktop.pointer(), presenter};
    QWidget window;
    // QPointer becomes null once the sheet is deleted, so a later delete sheet deletes nothing.
    QPointer<HUDEditorSheet> sheet; // deleted once closed

    void SetUp() override {
        // The usable area starts 25 px below the top of the display.
        desktop.addDisplay({.bounds = {0, 0, 1440, 900}, .usableArea = Rect{0, 25, 1440, 875}});
        FiredHUD::setShared(&overlay);
    }
    void TearDown() override {
        FiredHUD::setShared(nullptr);
        delete sheet;
    }

    // The binding is added after open(), at index 0. The names passed to the sheet fill
    // {{trigger}} and {{action}} in Preview, as in "by {{trigger}}" → "by ⌘K".
    HUDEditorSheet& opened(std::optional<HUDConfig> hud = std::nullopt) {
        store.bootstrap();
        open();
        state->addBinding();
        edit(0, [&](EditableBinding& b) { b.hud = hud; });
        window.resize(800, 600);
        window.show();
        sheet = new HUDEditorSheet(*state, {Uuid::random(), idAt(0), "⌘K", "Maximize window"}, window);
        sheet->open();
        QCoreApplication::sendPostedEvents();
        return *sheet;
    }

    // A missing child is recorded as a failure and still returned as null.
    template <class W = QWidget> W* find(const char* name) const {
        auto* found = sheet->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    // A stepper holds its label and its two arrows as children named stepperValue, stepperUp and
    // stepperDown.
    QString stepperLabel(const char* stepper) const {
        return find(stepper)->findChild<QLabel*>(QStringLiteral("stepperValue"))->text();
    }
    QAbstractButton* arrow(const char* stepper, int direction) const {
        return find(stepper)->findChild<QAbstractButton*>(direction > 0 ? QStringLiteral("stepperUp")
                                                                        : QStringLiteral("stepperDown"));
    }
    void type(const char* field, const QString& text) { QTest::keyClicks(find<QLineEdit>(field), text); }
    bool canPreview() const { return find<QAbstractButton>("hudPreview")->isEnabled(); }
    bool automatic() const { return find<QCheckBox>("automaticTextColor")->isChecked(); }
    // Clicks the middle of the cell, in the grid's own coordinates.
    void pickPosition(HUDPosition place) {
        QTest::mouseClick(find("positionGrid"), Qt::LeftButton, {},
                          HUDPositionGrid::cellRect(place).center());
    }
    // Opens the well's colour chooser, which starts from the well's colour, and answers it: OK with the
    // colour, or Cancel without one.
    void pickColour(const char* well, std::optional<QColor> picked) {
        click(well);
        auto* chooser = find(well)->findChild<QColorDialog*>(QStringLiteral("colorChooser"));
        ASSERT_NE(chooser, nullptr);
        EXPECT_TRUE(chooser->isVisible());
        EXPECT_TRUE(chooser->testOption(QColorDialog::ShowAlphaChannel));
        EXPECT_TRUE(near(chooser->currentColor(), qColor(find<ColorWell>(well)->color()), 1));
        if (picked) {
            chooser->setCurrentColor(*picked);
            chooser->accept();
        } else {
            chooser->reject();
        }
        // Runs pending deferred deletions, so anything the closed chooser left to deleteLater is
        // gone before the next pick looks for a chooser.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The binding as stored in the state, not the sheet's working copy.
    std::optional<HUDConfig> stored() const { return state->binding(idAt(0))->hud; }
};

// With every field absent, the controls show the defaults: 28 pt, 15 pt, 1.5 s, 16 pt, centre, the
// default fill and automatic text colour. Save stores HUDConfig{} and does not write those
// defaults in. Preview stays disabled while there is no text.
TEST_F(HUDEditorSheetTest, EmptySettingsShowTheOverlayDefaultsAndSaveHandsThemBackAsTheyCame) {
    opened();
    EXPECT_EQ(sheet->width(), HUDEditorSheet::sheetWidth);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(find<QLineEdit>("hudTitle")->text(), "");
    EXPECT_EQ(find<QLineEdit>("hudTitle")->placeholderText(), "e.g. {{action}}");
    EXPECT_EQ(find<QLineEdit>("hudSubtitle")->placeholderText(), "optional smaller second line");
    EXPECT_EQ(stepperLabel("titleSize"), "28 pt");
    EXPECT_EQ(stepperLabel("subtitleSize"), "15 pt");
    EXPECT_EQ(stepperLabel("duration"), "1.5 s");
    EXPECT_EQ(stepperLabel("cornerRadius"), "16 pt");
    EXPECT_EQ(find<HUDPositionGrid>("positionGrid")->position(), HUDPosition::center);
    EXPECT_EQ(find<ColorWell>("backgroundWell")->color(), HUDContentView::defaultBackground);
    EXPECT_TRUE(automatic());
    EXPECT_TRUE(find("textColorWell")->isHidden());
    EXPECT_FALSE(canPreview());
    EXPECT_TRUE(find<QPushButton>("hudSave")->isDefault());

    QSignalSpy finished(sheet, &QDialog::finished);
    click("hudSave");
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.front().front().toInt(), QDialog::Accepted);
    EXPECT_EQ(state->binding(idAt(0))->hud, HUDConfig{}) << "stored, every field still absent";
    EXPECT_TRUE(state->dirty());
}

// 12.5 shows as "12 pt" yet is stored back as 12.5. A subtitle size of 8 sits at the floor, so its
// Down arrow is disabled. enabled = false passes through untouched.
TEST_F(HUDEditorSheetTest, StoredSettingsShowAsTheyAreAndComeBackUnchangedIncludingTheSwitch) {
    const HUDConfig hud = message([](HUDConfig& c) {
        c.enabled = false;
        c.title = "{{action}}";
        c.titleSize = 40;
        c.subtitle = "by {{trigger}}";
        c.subtitleSize = 8;
        c.duration = 2.25;
        c.background = HUDColor{1, 1, 1, 0.9};
        c.textColor = HUDColor{0.2, 0.4, 0.6, 0.5};
        c.cornerRadius = 12.5;
        c.position = HUDPosition::bottomRight;
    });
    opened(hud);
    EXPECT_EQ(find<QLineEdit>("hudTitle")->text(), "{{action}}");
    EXPECT_EQ(find<QLineEdit>("hudSubtitle")->text(), "by {{trigger}}");
    EXPECT_EQ(stepperLabel("titleSize"), "40 pt");
    EXPECT_EQ(stepperLabel("subtitleSize"), "8 pt");
    EXPECT_FALSE(arrow("subtitleSize", -1)->isEnabled()) << "at the floor";
    EXPECT_EQ(stepperLabel("duration"), "2.25 s");
    EXPECT_EQ(stepperLabel("cornerRadius"), "12 pt") << "the fraction dropped";
    EXPECT_EQ(find<HUDPositionGrid>("positionGrid")->position(), HUDPosition::bottomRight);
    EXPECT_EQ(find<ColorWell>("backgroundWell")->color(), (HUDColor{1, 1, 1, 0.9}));
    EXPECT_FALSE(automatic());
    EXPECT_FALSE(find("textColorWell")->isHidden());
    EXPECT_EQ(find<ColorWell>("textColorWell")->color(), (HUDColor{0.2, 0.4, 0.6, 0.5}));
    EXPECT_TRUE(canPreview());
    click("hudSave");
    EXPECT_EQ(stored(), hud);
}

// The working copy follows each keystroke. Typed text is kept as is, and an emptied field becomes
// nullopt. Preview needs some text that is not blank in a field.
TEST_F(HUDEditorSheetTest, TextFieldsStoreWhatIsTypedAndAnEmptyFieldAsAbsent) {
    opened();
    type("hudTitle", " ");
    EXPECT_EQ(sheet->working().title, " ") << "spaces are kept as typed";
    EXPECT_FALSE(canPreview()) << "but there is nothing to show";
    type("hudSubtitle", "Saved");
    EXPECT_EQ(sheet->working().subtitle, "Saved");
    EXPECT_TRUE(canPreview());
    QTest::keyClick(find<QLineEdit>("hudTitle"), Qt::Key_Backspace);
    EXPECT_EQ(sheet->working().title, std::nullopt);
    find<QLineEdit>("hudSubtitle")->selectAll();
    QTest::keyClick(find<QLineEdit>("hudSubtitle"), Qt::Key_Delete);
    EXPECT_EQ(sheet->working().subtitle, std::nullopt);
    EXPECT_FALSE(canPreview());
    EXPECT_EQ(stored(), std::nullopt) << "nothing reaches the binding before Save";
}

// Each case starts one field at start and presses one arrow several times. The values shown are
// the defaults when absent, with floors and ceilings. For example, titleSize from 11 gets two Down
// presses: 11 → 10, and the second press hits a disabled arrow. duration steps by 0.25, so 1.5 →
// 1.75 → 2. cornerRadius 12.5 + 1 gives 13.5, shown as "13 pt".
TEST_F(HUDEditorSheetTest, EachStepperWritesItsOwnNumberAndStopsAtItsEnds) {
    struct Case {
        const char* stepper;
        std::optional<double> HUDConfig::*field;
        std::optional<double> start;
        int direction;
        int presses;
        double stored;
        const char* label;
        bool arrowStillEnabled;
    };
    const Case cases[] = {
        {"titleSize", &HUDConfig::titleSize, std::nullopt, +1, 1, 29, "29 pt", true},
        {"titleSize", &HUDConfig::titleSize, std::nullopt, -1, 1, 27, "27 pt", true},
        {"titleSize", &HUDConfig::titleSize, 11, -1, 2, 10, "10 pt", false},
        {"titleSize", &HUDConfig::titleSize, 119, +1, 2, 120, "120 pt", false},
        {"subtitleSize", &HUDConfig::subtitleSize, std::nullopt, +1, 1, 16, "16 pt", true},
        {"subtitleSize", &HUDConfig::subtitleSize, 71, +1, 1, 72, "72 pt", false},
        {"duration", &HUDConfig::duration, std::nullopt, +1, 1, 1.75, "1.75 s", true},
        {"duration", &HUDConfig::duration, std::nullopt, +1, 2, 2, "2 s", true},
        {"duration", &HUDConfig::duration, 0.75, -1, 2, 0.5, "0.5 s", false},
        {"duration", &HUDConfig::duration, 9.75, +1, 1, 10, "10 s", false},
        {"cornerRadius", &HUDConfig::cornerRadius, std::nullopt, -1, 1, 15, "15 pt", true},
        {"cornerRadius", &HUDConfig::cornerRadius, 12.5, +1, 1, 13.5, "13 pt", true},
        {"cornerRadius", &HUDConfig::cornerRadius, 1, -1, 1, 0, "0 pt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stepper) + " " + c.label);
        HUDConfig start;
        // The member pointer sets only this case's field, so the comparison below shows that no
        // other field moved.
        start.*c.field = c.start;
        opened(start);
        for (int i = 0; i < c.presses; ++i) {
            arrow(c.stepper, c.direction)->click();
        }
        HUDConfig expected = start;
        expected.*c.field = c.stored;
        EXPECT_EQ(sheet->working(), expected) << "no other field changes";
        EXPECT_EQ(stepperLabel(c.stepper), c.label);
        EXPECT_EQ(arrow(c.stepper, c.direction)->isEnabled(), c.arrowStillEnabled);
        // After moving away from the starting value the opposite arrow is enabled. That holds even
        // at an end.
        EXPECT_TRUE(arrow(c.stepper, -c.direction)->isEnabled());
        // Each case reopens the store, the state and the binding through opened().
        delete sheet;
    }
}

TEST_F(HUDEditorSheetTest, TheKeyboardReachesEveryControlAsTheSheetReadsAndArrowsStepAndPlace) {
    opened(message([](HUDConfig& c) {
        c.title = "Hi";
        c.textColor = HUDColor{1, 1, 1, 1};
    }));
    // Thirteen Tabs visit every control in reading order. The walk ends back on hudTitle, so focus
    // wraps from Save to the title.
    EXPECT_EQ(tabWalk(*sheet, 13), (std::vector<std::string>{
                                       "hudTitle", "titleSize", "hudSubtitle", "subtitleSize", "duration",
                                       "cornerRadius", "positionGrid", "backgroundWell", "automaticTextColor",
                                       "textColorWell", "hudPreview", "hudCancel", "hudSave", "hudTitle"}));
    // Without its own text colour the well is gone, and Tab passes from the box to the buttons.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    }
    ASSERT_EQ(QApplication::focusWidget(), find("automaticTextColor"));
    // Space ticks the box, which clears the text colour and hides its well, so the next Tab goes
    // straight to Preview.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_EQ(sheet->working().textColor, std::nullopt);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), find("hudPreview"));

    // A stepper steps with Up and Down, and shows that it has the focus.
    auto* size = find("titleSize");
    size->setFocus(Qt::TabFocusReason);
    // The pixel at x = 1, mid-height, lies on the focus ring that is drawn in ink.
    const auto edge = [](QWidget* control) {
        return control->grab().toImage().pixelColor(1, control->height() / 2);
    };
    EXPECT_TRUE(near(edge(size), Theme::ink(), 40)) << "the stepper's ring";
    // From the default 28: Up gives 29, Up gives 30, Down gives 29.
    QTest::keyClick(size, Qt::Key_Up);
    QTest::keyClick(size, Qt::Key_Up);
    QTest::keyClick(size, Qt::Key_Down);
    EXPECT_EQ(sheet->working().titleSize, 29);
    EXPECT_EQ(stepperLabel("titleSize"), "29 pt");

    // The position grid moves its place one cell per arrow and stops at its edges.
    auto* grid = find("positionGrid");
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(near(edge(grid), Theme::ink(), 40)) << "the grid's ring";
    // Starting from the centre, each arrow moves one cell. A second press against an edge leaves
    // the place where it was.
    const std::pair<Qt::Key, HUDPosition> moves[] = {
        {Qt::Key_Left, HUDPosition::left},        {Qt::Key_Left, HUDPosition::left},
        {Qt::Key_Up, HUDPosition::topLeft},       {Qt::Key_Up, HUDPosition::topLeft},
        {Qt::Key_Right, HUDPosition::top},        {Qt::Key_Right, HUDPosition::topRight},
        {Qt::Key_Right, HUDPosition::topRight},   {Qt::Key_Down, HUDPosition::right},
        {Qt::Key_Down, HUDPosition::bottomRight}, {Qt::Key_Down, HUDPosition::bottomRight},
    };
    for (const auto& [key, place] : moves) {
        QTest::keyClick(grid, key);
        EXPECT_EQ(sheet->working().position, place);
    }
    EXPECT_EQ(find<HUDPositionGrid>("positionGrid")->position(), HUDPosition::bottomRight);
    // Return on the grid still reaches the sheet's default Save button.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(state->binding(idAt(0))->hud->position, HUDPosition::bottomRight) << "Return still saves";
}

// A mouse click on an arrow steps the value and leaves the focus on the stepper, but it drops the
// ring that keyboard focus drew.
TEST_F(HUDEditorSheetTest, AClickOnAStepperArrowEndsTheKeyboardsRingAroundTheStepper) {
    opened();
    auto* size = find("titleSize");
    ASSERT_EQ(tabWalk(*sheet, 1).back(), "titleSize");
    const auto edge = [&] { return size->grab().toImage().pixelColor(1, size->height() / 2); };
    EXPECT_TRUE(near(edge(), Theme::ink(), 40)) << "the keyboard's ring";
    QTest::mouseClick(arrow("titleSize", +1), Qt::LeftButton);
    EXPECT_EQ(sheet->working().titleSize, 29);
    EXPECT_EQ(QApplication::focusWidget(), size);
    EXPECT_FALSE(near(edge(), Theme::ink(), 40)) << "no ring after the click";
}

// Clicking the centre writes HUDPosition::center explicitly, even though an absent position also
// shows as the centre.
TEST_F(HUDEditorSheetTest, ACellOfThePositionGridStoresItsPlaceEvenTheCentreWhileAbsent) {
    opened();
    pickPosition(HUDPosition::center);
    EXPECT_EQ(sheet->working().position, HUDPosition::center) << "now explicit";
    EXPECT_EQ(find<HUDPositionGrid>("positionGrid")->position(), HUDPosition::center);
    for (const HUDPosition place : {HUDPosition::topLeft, HUDPosition::top, HUDPosition::right,
                                    HUDPosition::bottomLeft, HUDPosition::bottomRight}) {
        pickPosition(place);
        EXPECT_EQ(sheet->working().position, place);
        EXPECT_EQ(find<HUDPositionGrid>("positionGrid")->position(), place);
    }
    // Between the cells nothing is picked.
    const QRect first = HUDPositionGrid::cellRect(HUDPosition::topLeft);
    QTest::mouseClick(find("positionGrid"), Qt::LeftButton, {},
                      QPoint(first.right() + 2, first.center().y()));
    EXPECT_EQ(sheet->working().position, HUDPosition::bottomRight);
}

// 8-bit alpha maps onto 0…1: 51 / 255 = 0.2 and 204 / 255 = 0.8. A cancelled chooser leaves an
// absent fill absent.
TEST_F(HUDEditorSheetTest, TheChosenFillAndTextColourAreStoredWithTheirOpacity) {
    opened();
    pickColour("backgroundWell", std::nullopt);
    EXPECT_EQ(sheet->working().background, std::nullopt) << "a cancelled chooser changes nothing";

    pickColour("backgroundWell", QColor(255, 0, 0, 51));
    ASSERT_TRUE(sheet->working().background);
    EXPECT_EQ(*sheet->working().background, (HUDColor{1, 0, 0, 0.2}));
    EXPECT_EQ(find<ColorWell>("backgroundWell")->color(), (HUDColor{1, 0, 0, 0.2}));

    // Unticking automatic shows the text well that pickColour opens next.
    find<QCheckBox>("automaticTextColor")->click();
    pickColour("textColorWell", QColor(0, 0, 255, 204));
    EXPECT_EQ(sheet->working().textColor, (HUDColor{0, 0, 1, 0.8}));
    click("hudSave");
    EXPECT_EQ(stored(), message([](HUDConfig& c) {
                  c.background = HUDColor{1, 0, 0, 0.2};
                  c.textColor = HUDColor{0, 0, 1, 0.8};
              }));
    // Out-of-range components are clamped: 1.5 → 1 and −0.25 → 0.
    EXPECT_EQ(hudColor(QColor::fromRgbF(1.5f, -0.25f, 1, 1)), (HUDColor{1, 0, 1, 1}))
        << "a colour beyond sRGB comes to its edge";
}

// Unticking seeds the text colour from the fill: white with no fill, black on opaque white.
// Ticking again clears it and hides the well.
TEST_F(HUDEditorSheetTest, UntickingTheAutomaticTextColourSeedsBlackOrWhiteFromTheFillEveryTime) {
    struct Case {
        const char* name;
        std::optional<HUDColor> fill;
        HUDColor seeded;
    };
    // The rule itself is the model's; here it is enough that the seed follows the fill.
    const Case cases[] = {{"no fill", std::nullopt, white}, {"opaque white", white, black}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened(message([&](HUDConfig& m) { m.background = c.fill; }));
        auto* box = find<QCheckBox>("automaticTextColor");
        box->click();
        EXPECT_FALSE(automatic());
        EXPECT_EQ(sheet->working().textColor, c.seeded);
        EXPECT_FALSE(find("textColorWell")->isHidden());
        EXPECT_EQ(find<ColorWell>("textColorWell")->color(), c.seeded);
        box->click();
        EXPECT_EQ(sheet->working().textColor, std::nullopt);
        EXPECT_TRUE(find("textColorWell")->isHidden());
        delete sheet;
    }

    // A colour removed by ticking is not remembered: the next seed comes from the fill of the moment.
    opened();
    auto* box = find<QCheckBox>("automaticTextColor");
    box->click();
    pickColour("textColorWell", QColor(10, 200, 30));
    box->click();
    pickColour("backgroundWell", Qt::white);
    box->click();
    EXPECT_EQ(sheet->working().textColor, black);
}

// Preview fills {{action}} and {{trigger}} from the sheet's names and uses defaults for absent
// sizes. It shows even while enabled is false. runPending lets the overlay's timer deliver the
// message to the presenter.
TEST_F(HUDEditorSheetTest, PreviewShowsTheWorkingCopyOnTheRealOverlayEvenWhenTheMessageIsSwitchedOff) {
    opened(message([](HUDConfig& c) {
        c.enabled = false;
        c.title = "{{action}}";
        c.subtitle = "by {{trigger}}";
    }));
    click("hudPreview");
    timers.runPending();
    ASSERT_TRUE(presenter.shown);
    EXPECT_EQ(presenter.shown->title, "Maximize window");
    EXPECT_EQ(presenter.shown->subtitle, "by ⌘K");
    EXPECT_EQ(presenter.shown->titleSize, 28);

    // Each preview shows the settings of the moment.
    type("hudTitle", " now");
    arrow("titleSize", +1)->click();
    pickColour("backgroundWell", QColor(0, 128, 0));
    click("hudPreview");
    timers.runPending();
    EXPECT_EQ(presenter.shown->title, "Maximize window now");
    EXPECT_EQ(presenter.shown->titleSize, 29);
    EXPECT_EQ(presenter.shown->background, hudColor(QColor(0, 128, 0)));
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays open";
    EXPECT_EQ(sheet->working().enabled, false) << "the switch stays as it came";
}

TEST_F(HUDEditorSheetTest, CancelAndEscapeDropTheEditsReturnSaves) {
    const HUDConfig before = message([](HUDConfig& c) {
        c.title = "Before";
        c.position = HUDPosition::top;
    });
    const HUDConfig edited = message([](HUDConfig& c) {
        c.title = "Before!";
        c.position = HUDPosition::left;
    });
    struct Case {
        const char* name;
        std::function<void()> end;
        QDialog::DialogCode result;
        HUDConfig stored;
    };
    // Cancel and Escape, even from inside the title field, reject the sheet and leave the binding
    // as before. Return accepts and stores the edited title and position.
    const Case cases[] = {
        {"Cancel", [this] { click("hudCancel"); }, QDialog::Rejected, before},
        {"Escape", [this] { QTest::keyClick(find<QLineEdit>("hudTitle"), Qt::Key_Escape); },
         QDialog::Rejected, before},
        {"Return", [this] { QTest::keyClick(find<QLineEdit>("hudTitle"), Qt::Key_Return); },
         QDialog::Accepted, edited},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened(before);
        type("hudTitle", "!");
        pickPosition(HUDPosition::left);
        QSignalSpy finished(sheet, &QDialog::finished);
        c.end();
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.front().front().toInt(), c.result);
        EXPECT_EQ(stored(), c.stored);
        // A finished sheet is deleted through deferred deletion. Flushing here clears sheet before
        // the next case opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// With the binding gone, Save writes nowhere and adds no binding, yet the sheet still finishes and
// deletes itself.
TEST_F(HUDEditorSheetTest, SavingForABindingRemovedMeanwhileChangesNothingAndStillCloses) {
    opened();
    type("hudTitle", "Orphan");
    state->setBindings({});
    QSignalSpy finished(sheet, &QDialog::finished);
    click("hudSave");
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(state->bindings().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet, nullptr);
}

TEST_F(HUDEditorSheetTest, PictureShowsTheFormTheChosenColoursAndThePlaceOnTheGrid) {
    opened(message([](HUDConfig& c) {
        c.title = "Maximized";
        c.background = HUDColor{0.9, 0.3, 0.1, 1};
        c.textColor = HUDColor{0.1, 0.5, 0.9, 1};
        c.position = HUDPosition::topRight;
    }));
    // The snapshot is the sheet's own width and between 220 and 400 px tall.
    const QImage image = sheet->grab().toImage();
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    image.save(FW_UI_SNAPSHOTS_DIR "/hud-editor.png");
    EXPECT_EQ(image.width(), HUDEditorSheet::sheetWidth);
    EXPECT_GT(image.height(), 220);
    EXPECT_LT(image.height(), 400);

    // mapTo turns control coordinates into sheet coordinates, which match pixels of the grabbed
    // image.
    const auto inSheet = [&](const char* name, QPoint at) { return find(name)->mapTo(sheet, at); };
    const auto pixel = [&](const char* name, QPoint at) { return image.pixelColor(inSheet(name, at)); };
    EXPECT_TRUE(near(pixel("positionGrid", HUDPositionGrid::cellRect(HUDPosition::topRight).center()),
                     Theme::sky(), 3));
    // An idle cell is ink at 0.12 opacity over the canvas colour. The picked topRight cell is sky.
    QColor idle = Theme::ink();
    idle.setAlphaF(0.12f);
    EXPECT_TRUE(near(pixel("positionGrid", HUDPositionGrid::cellRect(HUDPosition::center).center()),
                     blended(idle, Theme::canvas()), 3));
    const QPoint wellMiddle(find("backgroundWell")->width() / 2, find("backgroundWell")->height() / 2);
    // Both wells are filled with their chosen opaque colours, within 2 per channel.
    EXPECT_TRUE(near(pixel("backgroundWell", wellMiddle), qColor({0.9, 0.3, 0.1, 1}), 2));
    EXPECT_TRUE(near(pixel("textColorWell", wellMiddle), qColor({0.1, 0.5, 0.9, 1}), 2));

    // The heading is drawn in ink across the top of the form.
    const QRect heading(16, 16, 300, 24);
    EXPECT_GT(countPixels(image, heading, [](const QColor& c) { return near(c, Theme::ink(), 60); }), 40);
    // The title's text in its field.
    auto* title = find<QLineEdit>("hudTitle");
    // More than 20 dark pixels in the title field show the text "Maximized".
    const QRect field(inSheet("hudTitle", {}), title->size());
    EXPECT_GT(countPixels(image, field, [](const QColor& c) { return c.lightness() < 100; }), 20);
}

} // namespace
} // namespace fw
