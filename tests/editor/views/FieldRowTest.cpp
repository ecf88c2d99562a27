/*
 * Drives FieldRow widgets end to end with Qt test events, using fake desktop, menus, file dialogs
 * and touch capture plus a manual clock. The fixture's make binds a row to the values map through
 * a getter that returns a copy and a setter that replaces the map, counts the write and refreshes
 * the row, so every stored edit flows back into the widgets. Tests find controls by object name
 * under the row's control widget, act on them, and check both the map and what the widgets show.
 * Some tests grab the rendered widgets and compare pixels.
 */
#include "editor/views/FieldRow.h"

#include "FakeFieldServices.h"
#include "base/ManualTimerLoop.h"
#include "editor/model/ScreenValues.h"
#include "editor/views/AppPickerField.h"
#include "editor/views/ElidedNote.h"
#include "editor/views/FieldConversions.h"
#include "editor/views/FieldLabel.h"
#include "editor/views/LazyPopup.h"
#include "editor/views/Switch.h"
#include "editor/views/Tint.h"
#include "platform/fake/FakeDesktop.h"
#include "support/PictureChecks.h"
#include "support/TemporaryFolder.h"
#include "ui/Theme.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace fw {
namespace {

// timers is built from clock, so clock must stay declared above it. row sits below host, so it is
// destroyed first, before the widget it was built with.
class FieldRowTest : public ::testing::Test {
protected:
    FakeDesktop desktop;
    FakeMenuPresenter menus;
    FakeFileDialogs files;
    FakeTouchCapture touches;
    ManualClock clock;
    ManualTimerLoop timers{clock};
    FieldValues values;
    // Counts setter calls, so tests can require one write per keystroke or none for a field left
    // untouched.
    int writes = 0;
    QWidget host;
    std::unique_ptr<FieldRow> row;
    // Left empty unless a test assigns it.
    OptionConflict conflict;

    // Each call replaces the previous row, which the unique_ptr destroys. The setter refreshes
    // whatever row the member holds, so a row always sees its own writes.
    FieldRow& make(const FieldSpec& field, bool advanced = false) {
        row = std::make_unique<FieldRow>(
            field,
            ValuesBinding{[this] { return values; },
                          [this](FieldValues next) {
                              values = std::move(next);
                              ++writes;
                              row->refresh();
                          }},
            conflict, advanced, fakeFieldServices(desktop, menus, files, timers, clock, touches), &host);
        return *row;
    }
    // The search covers only the control side, so widgets on the label side are never found; an
    // absent name yields nullptr.
    template <class W> W* find(const char* name) const {
        return row->control().findChild<W*>(QString::fromLatin1(name));
    }
    // Clicks a chooser and takes the entry with that label from the menu it shows.
    void choose(const char* popup, const std::string& label) {
        QTest::mouseClick(find<LazyPopup>(popup), Qt::LeftButton);
        ASSERT_TRUE(menus.choose(label));
    }
};

// Help text is given, so the label carries an info widget beside the caption; the control's object
// name is "field_" followed by the key.
TEST_F(FieldRowTest, TheRowCarriesTheFieldsCaptionAndHelp) {
    make(fieldSpec("name", "Name", "What to call it", FieldKinds::String{"Mail"}));
    EXPECT_EQ(row->label().findChild<QLabel*>("fieldLabelText")->text(), QStringLiteral("Name"));
    EXPECT_NE(row->label().findChild<QWidget*>("fieldLabelInfo"), nullptr);
    EXPECT_EQ(row->control().objectName(), QStringLiteral("field_name"));
}

// Each of the four keys writes once, and the refresh after each write must keep the same QLineEdit
// and cursor. Inserting "x" at position 2 of "Work" gives "Woxrk" with the cursor at 3.
TEST_F(FieldRowTest, TypingWritesEveryKeystrokeAndKeepsTheSameFieldAndCursor) {
    make(fieldSpec("name", "Name", "", FieldKinds::String{"Mail"}, true));
    auto* edit = find<QLineEdit>("textField");
    // The String kind's default text shows as the placeholder while nothing is stored.
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("Mail"));
    edit->setFocus();
    QTest::keyClicks(edit, "Work");
    EXPECT_EQ(stringValue(values, "name"), "Work");
    EXPECT_EQ(writes, 4);
    EXPECT_EQ(find<QLineEdit>("textField"), edit);
    edit->setCursorPosition(2);
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(stringValue(values, "name"), "Woxrk");
    EXPECT_EQ(edit->cursorPosition(), 3);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(values.contains("name")) << "an emptied optional field goes";

    // A change made outside the row shows in the same edit after refresh.
    values["name"] = std::string("Other");
    row->refresh();
    EXPECT_EQ(edit->text(), QStringLiteral("Other"));
}

// A number field commits on Return. "20" is clamped up to 100 and the text is rewritten to match,
// "99999" clamps to 5000, and refused text reverts to the stored number. Empty text removes the
// key.
TEST_F(FieldRowTest, NumberFieldsCommitOnReturnClampRefuseNonNumbersAndEmptyRemoves) {
    FieldSpec field = fieldSpec("ms", "Hold", "", FieldKinds::Double{100, 5000, 50}, true);
    field.defaultText = fixedDefault("global 500 ms");
    make(field);
    auto* edit = find<QLineEdit>("numberField");
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("global 500 ms"));
    const auto enter = [&](const char* text) {
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    enter("250");
    EXPECT_EQ(values.at("ms"), FieldValue(250.0));
    enter("20");
    EXPECT_EQ(values.at("ms"), FieldValue(100.0));
    EXPECT_EQ(edit->text(), QStringLiteral("100"));
    enter("99999");
    EXPECT_EQ(values.at("ms"), FieldValue(5000.0));
    // "inf" and "nan" are refused like "abc", since parsing gives no finite number for them.
    for (const char* refused : {"inf", "nan", "abc"}) {
        enter(refused);
        EXPECT_EQ(values.at("ms"), FieldValue(5000.0)) << refused;
        EXPECT_EQ(edit->text(), QStringLiteral("5000")) << "the text reverts";
    }
    enter("");
    EXPECT_FALSE(values.contains("ms"));

    // A stored integer is shown as a number even though the field's kind is Double.
    values["ms"] = std::int64_t{300};
    row->refresh();
    EXPECT_EQ(edit->text(), QStringLiteral("300")) << "a stored integer shows as a number";
    const int before = writes;
    edit->setFocus();
    edit->clearFocus();
    EXPECT_EQ(writes, before) << "leaving an untouched field stores nothing";
}

// With range Int{2, 3}, the absent value shows 2, one step up stores 3, a second step stays at 3,
// and a step down stores 2.
TEST_F(FieldRowTest, StepperShowsMinWhileAbsentAndStepsWithinTheRange) {
    make(fieldSpec("fingers", "Fingers", "", FieldKinds::Int{2, 3}, true));
    auto* badge = find<QLabel>("stepperValue");
    EXPECT_EQ(badge->text(), QStringLiteral("2"));
    QTest::mouseClick(find<QToolButton>("stepUp"), Qt::LeftButton);
    EXPECT_EQ(values.at("fingers"), FieldValue(std::int64_t{3}));
    QTest::mouseClick(find<QToolButton>("stepUp"), Qt::LeftButton);
    EXPECT_EQ(values.at("fingers"), FieldValue(std::int64_t{3}));
    EXPECT_EQ(badge->text(), QStringLiteral("3"));
    QTest::mouseClick(find<QToolButton>("stepDown"), Qt::LeftButton);
    EXPECT_EQ(values.at("fingers"), FieldValue(std::int64_t{2}));
}

// The optional enumeration's menu has the default entry plus its two options, three in all.
TEST_F(FieldRowTest, EnumerationPicksStoreTheValueAndTheDefaultEntryRemovesIt) {
    make(fieldSpec("edge", "Edge", "", FieldKinds::Enumeration{enumOptions({"clamp", "wrap"})}, true));
    auto* popup = find<LazyPopup>("enumPopup");
    EXPECT_EQ(popup->text(), QStringLiteral("(default)"));
    choose("enumPopup", "wrap");
    EXPECT_EQ(values.at("edge"), FieldValue(std::string("wrap")));
    EXPECT_EQ(popup->text(), QStringLiteral("wrap"));
    ASSERT_EQ(menus.menus.back().options.size(), 3U);
    choose("enumPopup", "(default)");
    EXPECT_FALSE(values.contains("edge"));

    // A mandatory enumeration with a single option shows it on a badge instead of a chooser.
    make(fieldSpec("only", "Only", "", FieldKinds::Enumeration{enumOptions({"single"})}));
    EXPECT_EQ(find<QLabel>("enumBadge")->text(), QStringLiteral("single"));
    EXPECT_EQ(find<LazyPopup>("enumPopup"), nullptr);
}

// The switch starts checked from the kind's default true. Switching back to true stores true
// instead of erasing the key, although it equals the default.
TEST_F(FieldRowTest, SwitchesStoreTheirStateEvenWhenItIsTheDefault) {
    make(fieldSpec("repeat", "Repeat", "", FieldKinds::Bool{true}, true));
    auto* toggle = find<Switch>("fieldSwitch");
    EXPECT_TRUE(toggle->isChecked());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(values.at("repeat"), FieldValue(false));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(values.at("repeat"), FieldValue(true));
}

// In the combined view the cards are switched off as a whole; every control in them must then look it.
TEST_F(FieldRowTest, ControlsInASwitchedOffCardLookSwitchedOff) {
    struct Case {
        FieldSpec field;
        const char* control;
    };
    // One control per kind that draws itself: a switch, a key capture button and an app refresh
    // button.
    const Case cases[] = {
        {fieldSpec("repeat", "Repeat", "", FieldKinds::Bool{true}), "fieldSwitch"},
        {fieldSpec("keyCode", "Key", "", FieldKinds::Key{}), "keyCaptureButton"},
        {fieldSpec("app", "Only in app", "", FieldKinds::AppPicker{}), "appRefresh"},
    };
    // The host is shown so that grab renders real pixels; disabling the host disables the control
    // through its parents.
    host.resize(480, 80);
    host.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        make(c.field);
        row->control().show();
        auto* control = find<QWidget>(c.control);
        ASSERT_NE(control, nullptr);
        const QImage taking = control->grab().toImage();
        host.setEnabled(false);
        const QImage ignoring = control->grab().toImage();
        host.setEnabled(true);
        // A control that looked the same when disabled would fail here.
        EXPECT_NE(taking, ignoring);
    }
}

// Option is clicked first, yet command is stored first, because the list keeps the fixed order.
TEST_F(FieldRowTest, ModifierTogglesKeepTheFixedOrder) {
    make(fieldSpec("modifiers", "Modifiers", "", FieldKinds::Modifiers{}, true));
    find<QCheckBox>("modifierOption")->click();
    find<QCheckBox>("modifierCommand")->click();
    EXPECT_EQ(modsValue(values, "modifiers"), (std::vector{ModifierName::command, ModifierName::option}));
    find<QCheckBox>("modifierOption")->click();
    find<QCheckBox>("modifierCommand")->click();
    EXPECT_FALSE(values.contains("modifiers"));
}

// The placeholder label shows only while the multiline field is empty. Return inserts a newline,
// and the cursor ends after "ls\n-a" at position 5, so refreshes leave it where it was.
TEST_F(FieldRowTest, MultilinePlaceholderShowsOnlyWhileEmpty) {
    make(fieldSpec("script", "Script", "", FieldKinds::MultilineString{"echo hi"}, true));
    host.show();
    auto* placeholder = find<QLabel>("multilinePlaceholder");
    EXPECT_TRUE(placeholder->isVisible());
    auto* editor = find<QPlainTextEdit>("multilineField");
    QTest::keyClicks(editor, "l");
    EXPECT_EQ(stringValue(values, "script"), "l");
    EXPECT_FALSE(placeholder->isVisible());
    QTest::keyClicks(editor, "s");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "-a");
    EXPECT_EQ(stringValue(values, "script"), "ls\n-a");
    EXPECT_EQ(find<QPlainTextEdit>("multilineField")->textCursor().position(), 5);
}

// answerNext queues one reply for the next panel.
TEST_F(FieldRowTest, PathFieldsStoreTheChosenAbsolutePathAndCancelChangesNothing) {
    make(fieldSpec("path", "Script", "", FieldKinds::FilePath{}));
    files.answerNext(std::filesystem::path("/home/me/bin/run.sh"));
    find<QPushButton>("choosePath")->click();
    EXPECT_EQ(stringValue(values, "path"), "/home/me/bin/run.sh");
    EXPECT_EQ(find<QLineEdit>("pathField")->text(), QStringLiteral("/home/me/bin/run.sh"));
    EXPECT_FALSE(files.asked.back().panel.foldersToo);
    // No reply is queued for this click, so the panel ends like a cancel and the stored path
    // stays. The stored folder does not exist, so the panel gets an empty folder.
    find<QPushButton>("choosePath")->click();
    EXPECT_EQ(stringValue(values, "path"), "/home/me/bin/run.sh");
    EXPECT_EQ(files.asked.back().panel.folder, std::filesystem::path()) << "a folder that is gone: home";

    // A panel opens where the path already chosen lies.
    const TemporaryFolder scripts;
    files.answerNext(scripts.path() / "tidy.sh");
    // The first click stores the temporary file; the second opens the panel in that file's folder.
    find<QPushButton>("choosePath")->click();
    find<QPushButton>("choosePath")->click();
    EXPECT_EQ(files.asked.back().panel.folder, scripts.path());

    // OpenPath panels also accept folders and show a generic path placeholder.
    make(fieldSpec("target", "Open", "", FieldKinds::OpenPath{}));
    EXPECT_EQ(find<QLineEdit>("pathField")->placeholderText(), QStringLiteral("/path/to/anything"));
    files.answerNext(std::filesystem::path("/srv/share"));
    find<QPushButton>("choosePath")->click();
    EXPECT_TRUE(files.asked.back().panel.foldersToo);
    EXPECT_EQ(stringValue(values, "target"), "/srv/share");
}

// Each capture row shows what is already stored: key code 0 as "A  (code 0)", button 2 as "Middle
// button".
TEST_F(FieldRowTest, CaptureRowsShowTheStoredValue) {
    values = {{"keyCode", std::int64_t{0}}, {"modifiers", std::vector{ModifierName::command}}};
    make(fieldSpec("keyCode", "Key", "", FieldKinds::Key{}));
    EXPECT_EQ(find<QLabel>("keyCaptureText")->text(), QStringLiteral("A  (code 0)"));
    values = {{"button", std::int64_t{2}}};
    make(fieldSpec("button", "Button", "", FieldKinds::MouseCapture{}));
    EXPECT_EQ(find<QLabel>("mouseCaptureLabel")->text(), QStringLiteral("Middle button"));
}

// Lays three rows in a grid on a canvas-coloured host and checks the grabbed picture. The
// multiline field must be 296×88 and white near its lower right. Its prompt must leave more than
// 10 darker pixels, with lightness below 235, in its upper left. The stepper and single-option
// badges must show sky at 10% opacity over the canvas, within a tolerance of 6.
TEST_F(FieldRowTest, ThePictureShowsTheMultilineFieldWithItsPromptAndTheTintedBadges) {
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Theme::canvas());
    host.setPalette(palette);
    auto* grid = new QGridLayout(&host);
    std::vector<std::unique_ptr<FieldRow>> rows;
    const FieldSpec fields[] = {
        fieldSpec("script", "Script", "", FieldKinds::MultilineString{"echo hello"}, true),
        fieldSpec("count", "Count", "", FieldKinds::Int{1, 9}),
        fieldSpec("only", "Mode", "", FieldKinds::Enumeration{enumOptions({"single"})}),
    };
    for (const FieldSpec& field : fields) {
        make(field);
        grid->addWidget(&row->label(), grid->rowCount(), 0);
        grid->addWidget(&row->control(), grid->rowCount() - 1, 1);
        // Moving the row into the vector keeps it alive when the next make replaces the member.
        rows.push_back(std::move(row));
    }
    host.resize(460, 200);
    host.show();
    const QImage picture = host.grab().toImage();
    // The image is saved to the temporary folder only for looking at; no check reads it back.
    picture.save(QDir::temp().filePath(QStringLiteral("fw-field-rows.png")));
    EXPECT_EQ(picture.size(), QSize(460, 200));
    auto* multiline = rows[0]->control().findChild<QPlainTextEdit*>("multilineField");
    const QRect field(rows[0]->control().mapTo(&host, QPoint(0, 0)), rows[0]->control().size());
    EXPECT_EQ(field.size(), QSize(296, 88));
    EXPECT_TRUE(near(picture.pixelColor(field.right() - 10, field.bottom() - 10), Qt::white, 2))
        << "white field";
    // Insetting 6 from the left and top, 150 from the right and 60 from the bottom keeps the area
    // where the prompt's first line sits.
    EXPECT_GT(countPixels(picture, field.adjusted(6, 6, -150, -60),
                          [](const QColor& c) { return c.lightness() < 235; }),
              10)
        << "the prompt drew";
    EXPECT_NE(multiline, nullptr);
    const QColor badgeTint = blended(atOpacity(Theme::sky(), 0.1), Theme::canvas());
    auto* count = rows[1]->control().findChild<QLabel*>("stepperValue");
    const QPoint badgeCorner = count->mapTo(&host, QPoint(2, 2));
    EXPECT_TRUE(near(picture.pixelColor(badgeCorner), badgeTint, 6)) << "the value sits on a tinted badge";
    auto* single = rows[2]->control().findChild<QLabel*>("enumBadge");
    EXPECT_TRUE(near(picture.pixelColor(single->mapTo(&host, QPoint(3, 3))), badgeTint, 6));
}

// The snapshot drops apps with an empty id and labels one without a name by its id. It sorts by
// label ignoring case, so "Alpha" and "alpha" sit together before "org.b.beta" and "zed", and
// equal labels keep their workspace order. The options hold the "(any app)" sentinel, each of the
// four distinct ids once (the two "zed" entries share one), then the stored id that isn't running:
// 1 + 4 + 1 = 6.
TEST(AppPickerField, SnapshotSortsByNameRegardlessOfCaseAndKeepsTheWorkspaceOrderOfEqualNames) {
    FakeDesktop desktop;
    desktop.workspace().add({1, "org.zed.Zed", "zed"});
    desktop.workspace().add({2, "org.a.Alpha", "Alpha"});
    desktop.workspace().add({3, "", "No id"});
    desktop.workspace().add({4, "org.b.beta", std::nullopt});
    desktop.workspace().add({5, "org.a.alpha2", "alpha"});
    desktop.workspace().add({6, "org.zed.Zed", "zed"});
    using App = AppPickerField::App;
    const std::vector<App> running = AppPickerField::snapshot(desktop.workspace());
    EXPECT_EQ(running, (std::vector<App>{{"org.a.Alpha", "Alpha"},
                                         {"org.a.alpha2", "alpha"},
                                         {"org.b.beta", "org.b.beta"},
                                         {"org.zed.Zed", "zed"},
                                         {"org.zed.Zed", "zed"}}));
    const auto options = AppPickerField::options(running, std::string("com.gone.App"));
    ASSERT_EQ(options.size(), 6U) << "each id once, then the stored one";
    EXPECT_EQ(options.front(), (PopupOption{defaultSentinel, "(any app)", false}));
    EXPECT_EQ(options.back(), (PopupOption{"com.gone.App", "com.gone.App", false}));
    // The title is the sentinel label for no id, the app's label for a running id, and the id
    // itself when the app has no name.
    EXPECT_EQ(AppPickerField::title(running, std::nullopt), "(any app)");
    EXPECT_EQ(AppPickerField::title(running, std::string("org.b.beta")), "org.b.beta");
    EXPECT_EQ(AppPickerField::title(running, std::string("org.zed.Zed")), "zed");
}

// Picking a running app stores its id and shows its name; "(any app)" erases the key. The advanced
// flag is on so the manual id field exists.
TEST_F(FieldRowTest, AppPickerStoresTheIdAndAnyAppRemovesIt) {
    desktop.workspace().add({1, "org.gnome.Terminal", "Terminal"});
    make(fieldSpec("app", "Only in", "", FieldKinds::AppPicker{}, true), true);
    auto* popup = find<LazyPopup>("appPopup");
    EXPECT_EQ(popup->text(), QStringLiteral("(any app)"));
    choose("appPopup", "Terminal");
    EXPECT_EQ(values.at("app"), FieldValue(std::string("org.gnome.Terminal")));
    EXPECT_EQ(popup->text(), QStringLiteral("Terminal"));
    choose("appPopup", "(any app)");
    EXPECT_FALSE(values.contains("app"));

    // Every keystroke writes the partial id, and the chooser's title shows the raw id because no
    // running app has it.
    auto* manual = find<QLineEdit>("appBundleId");
    QTest::keyClicks(manual, "org.ki");
    EXPECT_EQ(stringValue(values, "app"), "org.ki") << "partial ids are written too";
    EXPECT_EQ(popup->text(), QStringLiteral("org.ki"));
    manual->clear();
    // Typing then erasing the one character sends an empty text through the edit path, which
    // removes the key.
    QTest::keyClicks(manual, "x");
    QTest::keyClick(manual, Qt::Key_Backspace);
    EXPECT_FALSE(values.contains("app"));

    // The menu reads the workspace only when refreshed, so after adding an app it lists the
    // sentinel and two apps.
    desktop.workspace().add({2, "org.kde.kate", "Kate"});
    QTest::mouseClick(find<QToolButton>("appRefresh"), Qt::LeftButton);
    QTest::mouseClick(popup, Qt::LeftButton);
    EXPECT_EQ(menus.menus.back().options.size(), 3U) << "the refresh button reads the list again";
}

// The stored screen identity, vendor 5, model 6, serial 7 with a name, matches neither connected
// display. So the title shows the stored name and a warning is visible. Menu keys are
// "vendor:model:serial", a display without a name is labelled "display" plus its key, and the
// stored one is appended as not connected and selected.
TEST_F(FieldRowTest, ScreenPickerListsConnectedScreensAndWarnsAboutADisconnectedOne) {
    desktop.displays().add({.bounds = {0, 0, 1920, 1080}, .hardware = {16, 1, 7}, .name = "Dell U2720Q"});
    desktop.displays().add({.bounds = {1920, 0, 1280, 800}, .hardware = {30, 2, 9}, .name = ""});
    values = {{"scrVendor", std::int64_t{5}},
              {"scrModel", std::int64_t{6}},
              {"scrSerial", std::int64_t{7}},
              {"scrName", std::string("Old TV")}};
    make(fieldSpec("screen", "Screen", "", FieldKinds::ScreenPicker{}));
    host.show();
    auto* popup = find<LazyPopup>("screenPopup");
    EXPECT_EQ(popup->text(), QStringLiteral("Old TV"));
    auto* warning = find<QLabel>("screenWarning");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(),
              QStringLiteral("“Old TV” isn't connected right now — this binding won't move the "
                             "window until it's back."));
    QTest::mouseClick(popup, Qt::LeftButton);
    const std::vector<PopupOption> expected{{"16:1:7", "Dell U2720Q", false},
                                            {"30:2:9", "display 30:2:9", false},
                                            {"5:6:7", "Old TV (not connected)", false}};
    EXPECT_EQ(menus.menus.back().options, expected);
    EXPECT_EQ(menus.menus.back().selected, "5:6:7");
    // Choosing the disconnected screen writes nothing.
    ASSERT_TRUE(menus.choose("Old TV (not connected)"));
    EXPECT_EQ(values.at("scrVendor"), FieldValue(std::int64_t{5}))
        << "a screen not connected changes nothing";
    // Choosing a connected screen writes its identity and erases scrName, since that display has
    // no name; the warning then hides.
    choose("screenPopup", "display 30:2:9");
    EXPECT_EQ(screenRef(values)->matchKey(), "30:2:9");
    EXPECT_FALSE(values.contains("scrName"));
    EXPECT_FALSE(warning->isVisible());
    EXPECT_EQ(popup->text(), QStringLiteral("display 30:2:9"));
}

// With absolute allowed, that mode starts checked without anything being written. Choosing
// specific writes only screenMode and shows the screen chooser with its prompt.
TEST_F(FieldRowTest, ScreenTargetModesWriteOnlyTheModeAndShowThePickerForASpecificScreen) {
    make(fieldSpec("screen", "Screen", "", FieldKinds::ScreenTarget{true}));
    host.show();
    EXPECT_TRUE(find<QPushButton>("screenMode_absolute")->isChecked());
    EXPECT_FALSE(find<LazyPopup>("screenPopup")->isVisible());
    EXPECT_TRUE(values.empty());
    find<QPushButton>("screenMode_specific")->click();
    EXPECT_EQ(values, (FieldValues{{"screenMode", std::string("specific")}}));
    EXPECT_TRUE(find<LazyPopup>("screenPopup")->isVisible());
    EXPECT_EQ(find<LazyPopup>("screenPopup")->text(), QStringLiteral("Choose a screen…"));

    values.clear();
    // Without absolute there is no such button; window mode starts checked under the label "Where
    // it is".
    make(fieldSpec("screen", "Screen", "", FieldKinds::ScreenTarget{false}));
    EXPECT_TRUE(find<QPushButton>("screenMode_window")->isChecked());
    EXPECT_EQ(find<QPushButton>("screenMode_window")->text(), QStringLiteral("Where it is"));
    EXPECT_EQ(find<QPushButton>("screenMode_absolute"), nullptr);
}

// With no device stored, the hint shows and the "only" button is hidden. Once vendor and product
// are stored, that button appears selected. "Any" writes anyDevice true, "only" erases it instead
// of writing false, and the device keys stay, leaving two entries.
TEST_F(FieldRowTest, KeyboardScopeSwitchesAnyDeviceWithoutTouchingTheDevice) {
    make(fieldSpec("scope", "Keyboard", "", FieldKinds::KeyboardDeviceScope{}));
    host.show();
    EXPECT_TRUE(find<ElidedNote>("scopeHint")->isVisible());
    EXPECT_EQ(find<ElidedNote>("scopeHint")->text(),
              QStringLiteral("Any keyboard — Record the key to capture which one you used"));
    EXPECT_FALSE(find<QPushButton>("scopeOnly")->isVisible());

    values = {{"devVendor", std::int64_t{1}}, {"devProduct", std::int64_t{2}}};
    row->refresh();
    auto* only = find<QPushButton>("scopeOnly");
    EXPECT_TRUE(only->isVisible());
    EXPECT_EQ(only->text(), QStringLiteral("Only “unknown device”"));
    EXPECT_TRUE(only->property("selected").toBool());
    find<QPushButton>("scopeAny")->click();
    EXPECT_EQ(values.at("anyDevice"), FieldValue(true));
    EXPECT_TRUE(find<QPushButton>("scopeAny")->property("selected").toBool());
    only->click();
    EXPECT_FALSE(values.contains("anyDevice")) << "never writes false";
    EXPECT_EQ(values.size(), 2U);
}

} // namespace
} // namespace fw
