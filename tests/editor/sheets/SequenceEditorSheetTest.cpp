/*
 * Exercises the key-sequence editor sheet through a fixture that writes profile "p" with one
 * key-sequence binding, opens sequence editing in the editor state and builds the sheet over a
 * shown window. The sheet's recorder is fed by the fake desktop's input tap. Key events reach it
 * by setting the clock, sending through the tap and running the manual queue's pending timers. The
 * sheet is read through named children: event rows named "eventRow:" plus a keystroke index and
 * "-down" or "-up", labels, buttons and sliders. Outcomes are checked in the written file, the
 * binding's trigger values, the engine reload count, capture mode and grabbed pixels.
 */
#include "editor/sheets/SequenceEditorSheet.h"

#include "TabWalk.h"
#include "editor/model/DeviceValues.h"
#include "editor/model/EditorRig.h"
#include "editor/model/EditorState.h"
#include "editor/model/FieldValue.h"
#include "editor/sheets/SequenceEventRow.h"
#include "editor/sheets/SequenceRecordButton.h"
#include "editor/views/EditorSignals.h"
#include "editor/views/EditorView.h"
#include "editor/views/FakeFieldServices.h"
#include "editor/views/FakeFileDialogs.h"
#include "editor/views/FakeMenuPresenter.h"
#include "editor/views/FakeTouchCapture.h"
#include "editor/views/LocalKeySwallower.h"
#include "engine/KeyEngine.h"
#include "support/KeyCodes.h"
#include "support/PictureChecks.h"
#include "ui/FakeDialogs.h"
#include "ui/Theme.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace ProfileJson;

// Three keystrokes as a file holds them: A with shift, S pressed before A went up and never released, and a
// media key the sequence need not wait for.
const char* const threeKeystrokes =
    R"({"name": "⇧A S +1", "autoNamed": true, "maxPauseBetweenKeystrokes": 0.4,
    "keystrokes": [
        {"keyCode": 0, "modifiers": ["shift"], "downAt": 0, "upAt": 0.5},
        {"keyCode": 1, "downAt": 0.1},
        {"keyCode": 65552, "downAt": 0.8, "upAt": 0.9, "requireKeyUp": false}]})";

// The key-sequence sheet of the first binding of profile "p", over a window, recording from the fake
// desktop's session tap on the manual main queue.
class SequenceEditorSheetTest : public ::testing::Test, protected EditorRig {
protected:
    // Save panels the sheet asks for; each answer is queued with answerNext and each request is
    // recorded in asked.
    FakeFileDialogs files;
    // Parent the sheet is built over; it is shown so that isVisible and grab report real results.
    QWidget window;
    // Set by opened(), or looked up in the editor view in one test; the lookup helpers dereference
    // it, so they are used only after that.
    SequenceEditorSheet* sheet = nullptr;

    // Hides the shown window when the fixture ends.
    ~SequenceEditorSheetTest() override { window.hide(); }

    // The binding's file is `file` inside the profile, holding `text` when given.
    void sequenceBinding(const std::string& file, const std::optional<std::string>& text = std::nullopt) {
        // A single binding at index 0, which opened() edits; an empty file name gives a sheet that
        // starts with no keystrokes and nothing to save.
        put("p", profile("P", {binding(keySequence(file), action("sleep"))}));
        // Without text no file is written, so the binding names a file that does not exist yet.
        if (text) {
            putInProfile("p", file, *text);
        }
    }
    // Relative file paths in the binding resolve against this folder, as the saved
    // "sequences/copy-paste.json" does.
    std::filesystem::path profileDir() const { return baseDir() / "profiles" / "p"; }

    // Recorder callbacks go through the manual timers, so they run only inside key()'s runPending;
    // the device registry lets keyboard 7 map to a vendor when saving.
    SequenceRecorder::Services recording() {
        return {.tap = desktop.inputTap(),
                .mainQueue = timers,
                .clock = clock,
                .devices = desktop.deviceRegistry(),
                .swallowLocalKeys = &LocalKeySwallower::swallow};
    }

    // The store is bootstrapped and opened only on the first call, so reopening after close reuses
    // the same state; advanced mode is set every call because it decides whether Save As exists.
    SequenceEditorSheet& opened(bool advanced = false) {
        if (!state) {
            store.bootstrap();
            open();
        }
        state->setAdvanced(advanced);
        state->openSequenceEditor(idAt(0), false);
        window.resize(700, 700);
        window.show();
        sheet = new SequenceEditorSheet(*state, *state->sequenceEditing(), recording(), files, window);
        sheet->open();
        // Delivers the sheet's queued events, such as layout, before any size or visibility is
        // read.
        QCoreApplication::sendPostedEvents();
        return *sheet;
    }

    // Searches every descendant of the sheet by object name and returns null when none matches,
    // which the Save As test relies on.
    template <class W = QWidget> W* find(const QString& name) const { return sheet->findChild<W*>(name); }
    static void press(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // A click can rebuild the rows; flushing deferred deletes removes the replaced widgets, so
        // the next findChild cannot return a stale row of the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void click(const QString& name) { press(find<QAbstractButton>(name)); }
    // A button or checkbox of one event row.
    void clickIn(const QString& id, const char* name) {
        // A failed ASSERT here returns only from this helper, with the row id in the message, and
        // the test goes on.
        QWidget* shown = row(id);
        ASSERT_NE(shown, nullptr) << id.toStdString();
        press(shown->findChild<QAbstractButton*>(QString::fromLatin1(name)));
    }
    QString text(const QString& name) const { return find<QLabel>(name)->text(); }
    QWidget* row(const QString& id) const { return find(QStringLiteral("eventRow:") + id); }
    QString rowText(const QString& id, const char* part) const {
        const QWidget* shown = row(id);
        const auto* label = shown ? shown->findChild<QLabel*>(QString::fromLatin1(part)) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    // The ids of the event rows, top to bottom.
    QStringList rowIds() const {
        QStringList ids;
        const QString prefix = QStringLiteral("eventRow:");
        // Only direct children of the card, in the card's child order; children without the row
        // prefix, such as the empty-list placeholder, are skipped.
        for (auto* shown :
             find(QStringLiteral("eventCard"))->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (shown->objectName().startsWith(prefix)) {
                ids << shown->objectName().mid(prefix.size());
            }
        }
        return ids;
    }
    // Save is disabled both while recording and when there are no keystrokes.
    bool canSave() const { return find<QAbstractButton>(QStringLiteral("sequenceSave"))->isEnabled(); }

    // The session sees a key event at a time in seconds since the clock's start.
    void key(InputEventType type, std::int64_t code, std::uint64_t flags, double at,
             std::uint64_t sender = 0) {
        // The clock is set before the send so the recorder stamps the event with `at`; runPending
        // then runs whatever the tap queued.
        clock.set(at);
        desktop.inputTap().send({.type = type, .keyCode = code, .flags = flags, .senderID = sender});
        timers.runPending();
    }
    // Command down, C, Command up, then V, from the keyboard registered as 7.
    void typeCopyThenV() {
        // Command's press and release arrive as flagsChanged events, with the command flag and
        // then with no flags.
        key(InputEventType::flagsChanged, keyCommand, ModifierFlags::command, 10.0, 7);
        key(InputEventType::keyDown, keyC, ModifierFlags::command, 10.2, 7);
        key(InputEventType::keyUp, keyC, ModifierFlags::command, 10.3, 7);
        key(InputEventType::flagsChanged, keyCommand, 0, 10.35, 7);
        key(InputEventType::keyDown, keyV, 0, 10.6, 7);
        key(InputEventType::keyUp, keyV, 0, 10.7, 7);
    }
};

// Records Command, C and V from keyboard 7, edits the result and saves, then checks the file, its
// relative path and the binding's vendor.
TEST_F(SequenceEditorSheetTest, RecordsLiveThenEditsAndSavesTheFileAndTheBindingsPath) {
    sequenceBinding("");
    // Registers keyboard 7 so that saving copies its vendor 1452 into the binding.
    desktop.deviceRegistry().add(7, {.vendorID = 1452, .productID = 641, .product = "Magic Keyboard"});
    opened();
    // The sheet keeps its own size inside the larger 700 by 700 window.
    EXPECT_EQ(sheet->size(), QSize(540, 600));
    EXPECT_EQ(text("recordStatus"), "nothing recorded yet");
    EXPECT_EQ(text("noEvents"), "Recorded key-downs and key-ups will appear here, in order.");
    EXPECT_FALSE(canSave());

    auto* record = find<SequenceRecordButton>("recordButton");
    EXPECT_EQ(record->tip(), "Click, then type the sequence. Recording replaces the current list.");
    // Starting a recording turns on the engine's capture mode, which stays on until recording
    // stops.
    click("recordButton");
    EXPECT_TRUE(sheet->recorder().recording());
    EXPECT_TRUE(KeyEngine::captureMode.load());
    EXPECT_EQ(record->text(), "Stop recording");
    EXPECT_EQ(record->tip(), "Click to finish (the keys you typed become the sequence).");
    EXPECT_EQ(text("recordStatus"), "type your sequence now…");
    key(InputEventType::flagsChanged, keyCommand, ModifierFlags::command, 10.0, 7);
    key(InputEventType::keyDown, keyC, ModifierFlags::command, 10.2, 7);
    // Each keystroke gets a press row and a release row from its key-down on, so Command and C
    // give four rows before C is released; an unreleased key shows a dash for its time.
    EXPECT_EQ(rowIds(), (QStringList{"0-down", "0-up", "1-down", "1-up"})) << "the live list, as it grows";
    EXPECT_EQ(rowText("1-up", "eventTime"), "@ — s");
    // While recording, the name, the timing sliders, Save and the rows' own controls are all
    // disabled.
    for (const char* control :
         {"sequenceName", "timing:maxPause", "timing:idleBefore", "timing:minDuration", "sequenceSave"}) {
        EXPECT_FALSE(find(QString::fromLatin1(control))->isEnabled()) << control;
    }
    EXPECT_FALSE(row("1-down")->findChild<QAbstractButton*>("removeKeystroke")->isEnabled());
    EXPECT_FALSE(row("1-up")->findChild<QAbstractButton*>("waitForIt")->isEnabled());

    // Return and Escape typed into the recording reach neither the default button nor the cancel.
    QSignalSpy finished(sheet, &QDialog::finished);
    // Each key is sent to the sheet itself and to the name field, covering both ways it could
    // reach the dialog's buttons.
    for (const auto typed : {Qt::Key_Return, Qt::Key_Escape}) {
        QTest::keyClick(sheet, typed);
        QTest::keyClick(find("sequenceName"), typed);
    }
    EXPECT_EQ(finished.size(), 0);
    EXPECT_TRUE(sheet->isVisible());
    key(InputEventType::keyUp, keyC, ModifierFlags::command, 10.3, 7);
    key(InputEventType::flagsChanged, keyCommand, 0, 10.35, 7);
    key(InputEventType::keyDown, keyV, 0, 10.6, 7);
    key(InputEventType::keyUp, keyV, 0, 10.7, 7);
    click("recordButton");
    EXPECT_FALSE(KeyEngine::captureMode.load());
    // Times count from the first event: Command down at 10.0, so C down at 10.2 shows 0.20 s and
    // its release at 10.3 shows 0.30 s.
    EXPECT_EQ(rowIds().size(), 6);
    EXPECT_EQ(rowText("1-down", "eventKey"), "Super+C");
    EXPECT_EQ(rowText("1-down", "eventCode"), "(code 8)");
    EXPECT_EQ(rowText("1-down", "eventTime"), "@ 0.20 s");
    EXPECT_EQ(rowText("1-up", "eventTime"), "@ 0.30 s");
    EXPECT_TRUE(canSave());

    // Command goes, V need not be waited for, the gap widens and the sequence gets a name.
    clickIn("0-down", "removeKeystroke");
    EXPECT_EQ(rowIds(), (QStringList{"0-down", "0-up", "1-down", "1-up"}));
    // Unticking wait-for-release dims the row and stores requireKeyUp false for that keystroke.
    clickIn("1-up", "waitForIt");
    EXPECT_FALSE(static_cast<SequenceEventRow*>(row("1-up"))->active());
    EXPECT_FALSE(row("1-up")->findChild<QCheckBox*>("waitForIt")->isChecked());
    // A slider value of 500 reads as 0.50 s and is saved as 0.5.
    find<QSlider>("maxPauseSlider")->setValue(500);
    EXPECT_EQ(text("maxPauseValue"), "0.50 s");
    auto* name = find<QLineEdit>("sequenceName");
    name->selectAll();
    // The typed name is trimmed to "Copy Paste" on save and the file name "copy-paste.json" is
    // made from it, with autoNamed false.
    QTest::keyClicks(name, "  Copy Paste ");

    QTest::keyClick(name, Qt::Key_Return); // Return is Save's once the recording is over
    EXPECT_EQ(finished.size(), 1);
    const std::string stored = stringValue(at(0).triggerValues, "file").value_or("");
    EXPECT_EQ(stored, "sequences/copy-paste.json");
    EXPECT_EQ(intValue(at(0).triggerValues, DeviceKeys::vendor), 1452);
    const auto written = KeySequenceDefinition::load(profileDir() / stored);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(written->name, "Copy Paste");
    EXPECT_FALSE(written->autoNamed);
    EXPECT_DOUBLE_EQ(written->maxPauseBetweenKeystrokes, 0.5);
    // C keeps the command modifier it was pressed with after Command's own keystroke is removed,
    // and the times are not shifted; V has no modifiers and does not wait for its release.
    EXPECT_EQ(written->keystrokes,
              (std::vector<SequenceKeystroke>{{.keyCode = keyC,
                                               .modifiers = std::vector{ModifierName::command},
                                               .downAt = 0.2,
                                               .upAt = 0.3,
                                               .requireKeyUp = true},
                                              {.keyCode = keyV,
                                               .modifiers = std::nullopt,
                                               .downAt = 0.6,
                                               .upAt = 0.7,
                                               .requireKeyUp = false}}));
    // Exactly one engine reload follows the save.
    EXPECT_EQ(engineReloads, 1);
}

// Loads the three-keystroke file, whose rows come per keystroke rather than by time.
TEST_F(SequenceEditorSheetTest, ShowsEachKeystrokeAsAPressThenItsReleaseWhateverTheirOrder) {
    sequenceBinding("sequences/three.json", threeKeystrokes);
    opened();
    // An automatic name leaves the field blank.
    EXPECT_EQ(find<QLineEdit>("sequenceName")->text(), "") << "an automatic name is not shown as typed";
    EXPECT_EQ(text("recordStatus"), "");
    EXPECT_EQ(text("maxPauseValue"), "0.40 s");
    // Keystroke 1 goes down at 0.10 s, before keystroke 0 goes up at 0.50 s, yet its rows still
    // follow keystroke 0's pair.
    EXPECT_EQ(rowIds(), (QStringList{"0-down", "0-up", "1-down", "1-up", "2-down", "2-up"}));
    struct Row {
        const char* id;
        const char* word;
        const char* time;
        bool active;
    };
    // Keystroke 1 has no upAt, so its release shows a dash; keystroke 2's release row is inactive
    // because its file sets requireKeyUp false.
    const Row rows[] = {
        {"0-down", "press", "@ 0.00 s", true}, {"0-up", "release", "@ 0.50 s", true},
        {"1-down", "press", "@ 0.10 s", true}, {"1-up", "release", "@ — s", true},
        {"2-down", "press", "@ 0.80 s", true}, {"2-up", "release", "@ 0.90 s", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(rowText(r.id, "eventWord"), r.word);
        EXPECT_EQ(rowText(r.id, "eventTime"), r.time);
        EXPECT_EQ(static_cast<SequenceEventRow*>(row(r.id))->active(), r.active);
    }
    EXPECT_EQ(rowText("0-up", "eventKey"), "Shift+A");
    EXPECT_EQ(rowText("1-down", "eventCode"), "(code 1)");
    // Key code 65552 is shown as a media key instead of by its number.
    EXPECT_EQ(rowText("2-down", "eventCode"), "(media)");
    EXPECT_FALSE(row("2-up")->findChild<QCheckBox*>("waitForIt")->isChecked());

    // A recording that catches nothing gives the list back unchanged.
    const SequenceDraft before = sheet->draft();
    click("recordButton");
    EXPECT_EQ(rowIds(), QStringList()) << "the recorder's own, empty list while it records";
    click("recordButton");
    EXPECT_EQ(sheet->draft(), before);
    EXPECT_EQ(rowIds().size(), 6);

    // Ticking the box again stores true, not an absent flag.
    clickIn("2-up", "waitForIt");
    EXPECT_EQ(sheet->draft().keystrokes[2].requireKeyUp, std::optional(true));
}

// Injects a single failure into the tap's creation, so only the first start is refused.
TEST_F(SequenceEditorSheetTest, ARefusedTapIsReportedInTheFooterUntilTheNextStart) {
    sequenceBinding("sequences/three.json", threeKeystrokes);
    opened();
    EXPECT_FALSE(find("recordFailure")->isVisible());
    desktop.fail("tap.create", AXError::failure, 1);
    // The refused start leaves the list and Save as they were and shows the footer message.
    click("recordButton");
    EXPECT_FALSE(sheet->recorder().recording());
    EXPECT_TRUE(find("recordFailure")->isVisible());
    EXPECT_EQ(text("recordFailureText"), "Could not start recording. Check Accessibility permission.");
    EXPECT_EQ(rowIds().size(), 6) << "the list stays";
    EXPECT_TRUE(canSave());
    // The next start succeeds and hides the footer.
    click("recordButton");
    EXPECT_TRUE(sheet->recorder().recording());
    EXPECT_FALSE(find("recordFailure")->isVisible());
}

// In advanced mode, Tab visits every control in reading order and focus survives row rebuilds.
TEST_F(SequenceEditorSheetTest, TheKeyboardReachesEveryControlAsTheSheetReadsAndKeepsItsPlaceAsRowsChange) {
    sequenceBinding("sequences/three.json", threeKeystrokes);
    opened(true);
    // Each of the three keystrokes contributes one remove button and one wait box to the tab
    // order.
    const std::vector<std::string> row = {"removeKeystroke", "waitForIt"};
    std::vector<std::string> expected = {"sequenceName", "recordButton"};
    for (int i = 0; i < 3; ++i) {
        expected.insert(expected.end(), row.begin(), row.end());
    }
    for (const char* rest : {"maxPauseSlider", "idleBeforeSlider", "minDurationSlider", "sequenceCancel",
                             "sequenceSaveAs", "sequenceSave", "sequenceName"}) {
        expected.emplace_back(rest);
    }
    // The walk ends back on the name field, so the focus cycle closes.
    EXPECT_EQ(tabWalk(*sheet, 14), expected);

    // The timing sliders move by steps the row shows.
    auto* maxGap = find<QSlider>(QStringLiteral("maxPauseSlider"));
    // Right adds 0.01 s (0.40 to 0.41) and PageUp adds 0.10 s (to 0.51); the value label follows
    // to two decimals.
    QTest::keyClick(maxGap, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(sheet->draft().maxPause, 0.41);
    QTest::keyClick(maxGap, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(sheet->draft().maxPause, 0.51);
    EXPECT_EQ(text(QStringLiteral("maxPauseValue")), "0.51 s");

    // The record button shows where the focus is, white inside its accent fill.
    auto* record = find<QAbstractButton>(QStringLiteral("recordButton"));
    // Samples two pixels in from the button's left edge at mid-height, where the focus ring is
    // drawn.
    const auto edge = [&] { return record->grab().toImage().pixelColor(2, record->height() / 2); };
    EXPECT_TRUE(near(edge(), Theme::sky(), 40)) << "no ring without the focus";
    // The tab walk left focus on the name field, so one Tab lands on the record button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), record);
    EXPECT_TRUE(near(edge(), Qt::white, 40));

    // Space on a row's control rebuilds the rows: the focus stays on the control in the same place.
    QTest::keyClick(record, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "waitForIt");
    // Space unticks keystroke 0's box; the rows are rebuilt, yet focus is on the new box in the
    // same place.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(sheet->draft().keystrokes[0].requiresKeyUp());
    auto* wait = qobject_cast<QCheckBox*>(QApplication::focusWidget());
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->objectName(), "waitForIt");
    EXPECT_FALSE(wait->isChecked()) << "the first row's box";
    // Backtab returns to keystroke 0's remove button; Space removes it, leaving two keystrokes,
    // and focus moves to the remove button now in that place.
    QTest::keyClick(wait, Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(sheet->draft().keystrokes.size(), 2u);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "removeKeystroke") << "the next keystroke's";
}

// Cancelling in the middle of a recording closes the sheet and leaves the binding, the file and
// the engine untouched.
TEST_F(SequenceEditorSheetTest, CancelStopsTheRecordingAndWritesNothing) {
    sequenceBinding("sequences/three.json", threeKeystrokes);
    opened();
    const FieldValues before = at(0).triggerValues;
    click("recordButton");
    typeCopyThenV();
    QSignalSpy finished(sheet, &QDialog::finished);
    click("sequenceCancel");
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(KeyEngine::captureMode.load());
    // Stopping removes the session tap, and it is removed once.
    EXPECT_EQ(desktop.journal("tap.remove").size(), 1u) << "the session's keys are no longer watched";
    EXPECT_EQ(at(0).triggerValues, before);
    EXPECT_EQ(*KeySequenceDefinition::load(profileDir() / "sequences/three.json"),
              *KeySequenceDefinition::fromText(threeKeystrokes));
    EXPECT_EQ(engineReloads, 0);
}

// The file has one keystroke with no upAt; removing it brings back the empty-list placeholder and
// its status text.
TEST_F(SequenceEditorSheetTest, RemovingTheOnlyKeystrokeLeavesNothingToSave) {
    sequenceBinding("sequences/one.json", R"({"name": "One", "keystrokes": [{"keyCode": 6, "downAt": 0}]})");
    opened();
    EXPECT_EQ(find<QLineEdit>("sequenceName")->text(), "One");
    EXPECT_TRUE(canSave());
    clickIn("0-down", "removeKeystroke");
    EXPECT_EQ(rowIds(), QStringList());
    ASSERT_NE(find("noEvents"), nullptr);
    EXPECT_EQ(text("recordStatus"), "nothing recorded yet");
    EXPECT_FALSE(canSave());
    click("sequenceSave"); // disabled: nothing happens
    EXPECT_TRUE(sheet->isVisible());
    QSignalSpy finished(sheet, &QDialog::finished);
    // Escape with nothing to save still closes the sheet, as a rejection, and the file keeps its
    // single keystroke.
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.front().front().toInt(), QDialog::Rejected);
    EXPECT_EQ(KeySequenceDefinition::load(profileDir() / "sequences/one.json")->keystrokes.size(), 1u);
}

// Outside advanced mode the Save As button is not created at all; reopening in advanced mode
// reuses the same state.
TEST_F(SequenceEditorSheetTest, SaveAsIsOnlyOfferedInAdvancedModeAndStartsInTheSequencesFolder) {
    sequenceBinding("sequences/three.json", threeKeystrokes);
    opened();
    EXPECT_EQ(find("sequenceSaveAs"), nullptr);
    sheet->close();

    opened(true);
    // A null answer stands for a cancelled panel, which must leave the sheet open.
    files.answerNext(std::nullopt);
    click("sequenceSaveAs");
    ASSERT_EQ(files.asked.size(), 1u);
    const FilePanel& panel = files.asked.front().panel;
    EXPECT_TRUE(files.asked.front().save);
    EXPECT_EQ(panel.folder, profileDir() / "sequences");
    // The proposed name is built from the keys, because the file's name is automatic.
    EXPECT_EQ(panel.proposedName, "shift-a-s-play-pause.json");
    EXPECT_EQ(panel.suffixes, std::vector<std::string>{"json"});
    EXPECT_TRUE(sheet->isVisible()) << "a cancelled panel saves nothing";

    // A path outside the profile is stored absolute, while one inside it is stored relative.
    const std::filesystem::path elsewhere = folder.path() / "shared" / "mine.json";
    files.answerNext(elsewhere);
    QSignalSpy finished(sheet, &QDialog::finished);
    click("sequenceSaveAs");
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(stringValue(at(0).triggerValues, "file"), elsewhere.string())
        << "outside the profile: absolute";
    const auto written = KeySequenceDefinition::load(elsewhere);
    ASSERT_TRUE(written) << written.error();
    // The name field was left blank, so the written file stays auto-named.
    EXPECT_TRUE(written->autoNamed) << "left blank, the name is made from the keys again";
    EXPECT_EQ(written->keystrokes.size(), 3u);
}

// A plain file where the save needs a folder makes the write fail.
TEST_F(SequenceEditorSheetTest, AFailedSaveKeepsTheSheetOpenAndSaysSo) {
    sequenceBinding("sequences/three.json", threeKeystrokes);
    opened(true);
    folder.put("blocker", "a file where a folder would have to be");
    files.answerNext(folder.path() / "blocker" / "x.json");
    click("sequenceSaveAs");
    // On failure the sheet stays open with the footer message, the binding keeps its old file,
    // nothing reloads and Save stays enabled.
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(find("recordFailure")->isVisible());
    EXPECT_EQ(text("recordFailureText"), "Could not save the sequence file.");
    EXPECT_EQ(stringValue(at(0).triggerValues, "file"), "sequences/three.json");
    EXPECT_EQ(engineReloads, 0);
    EXPECT_TRUE(canSave());
}

// Here the editor view creates the sheet itself when the state asks for sequence editing.
TEST_F(SequenceEditorSheetTest, TheEditorOpensTheSheetForTheRequestAndItsCloseClearsIt) {
    sequenceBinding("sequences/three.json", threeKeystrokes);
    store.bootstrap();
    open();
    FakeJournal journal;
    FakeDialogs dialogs{journal};
    FakeMenuPresenter menus;
    FakeTouchCapture touches;
    EditorSignals changes(*state);
    EditorView view(changes, menus, dialogs, files, {.reconcileProfiles = [] {}}, schema, {});
    view.setFieldServices(fakeFieldServices(desktop, menus, files, timers, clock, touches));
    view.show();
    state->openSequenceEditor(idAt(0), false);
    // Stored in the fixture's pointer so the click and find helpers work on this sheet.
    sheet = view.findChild<SequenceEditorSheet*>("sequenceEditorSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    click("recordButton");
    EXPECT_TRUE(KeyEngine::captureMode.load());
    // Closing directly, not through Cancel, must still stop capture and clear the editing request.
    sheet->close();
    EXPECT_FALSE(KeyEngine::captureMode.load()) << "closed by the window manager, it stops recording too";
    EXPECT_EQ(state->sequenceEditing(), std::nullopt);
    view.hide();
}

// Saves grabs of the idle and recording sheet and checks the colours of its bands, rows and record
// button.
TEST_F(SequenceEditorSheetTest, PictureShowsTheBandsTheRowsAndTheRecordButton) {
    sequenceBinding("sequences/three.json", threeKeystrokes);
    opened(true);
    const QImage image = sheet->grab().toImage();
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    image.save(FW_UI_SNAPSHOTS_DIR "/sequence-editor.png");
    EXPECT_EQ(image.size(), QSize(540, 600));
    // Corner pixels: the header's ink at the top-left and the footer's canvas near the bottom.
    EXPECT_TRUE(near(image.pixelColor(3, 3), Theme::ink(), 2)) << "the dark header runs to the edge";
    EXPECT_TRUE(near(image.pixelColor(3, 597), Theme::canvas(), 2)) << "the footer";
    const QRect header(0, 0, 540, find("sequenceHeader")->height());
    // Only the header's left part, its width less 300 pixels, is searched for the mint title.
    EXPECT_GT(countPixels(image, header.adjusted(0, 0, -300, 0),
                          [](const QColor& c) { return near(c, Theme::mint(), 40); }),
              30)
        << "the title in mint";

    const auto* button = find("recordButton");
    // Four pixels inside the record button at mid-height, in sheet coordinates, sampled again once
    // recording starts.
    const QPoint middle = button->mapTo(sheet, QPoint(4, button->height() / 2));
    EXPECT_TRUE(near(image.pixelColor(middle), Theme::sky(), 3)) << "idle, the record button is sky";

    const auto* card = find("eventCard");
    const QRect cardArea(card->mapTo(sheet, QPoint()), card->size());
    // Sixty pixels right of the card's centre is the card's white background.
    EXPECT_TRUE(near(image.pixelColor(cardArea.center() + QPoint(60, 0)), Qt::white, 3));
    const auto* press = row("0-down")->findChild<QWidget*>("eventSymbol");
    const QRect pressArea(press->mapTo(sheet, QPoint()), press->size());
    EXPECT_GT(countPixels(image, pressArea, [](const QColor& c) { return near(c, Theme::sky(), 30); }), 20)
        << "the press glyph in sky";
    // Dark pixels, red under 110 and blue under 130, are counted as the rows' ink text.
    EXPECT_GT(countPixels(image, cardArea, [](const QColor& c) { return c.red() < 110 && c.blue() < 130; }),
              200)
        << "the rows' text in ink";

    click("recordButton");
    QCoreApplication::sendPostedEvents(); // the status text's new width is laid out
    const QImage recording = sheet->grab().toImage();
    recording.save(FW_UI_SNAPSHOTS_DIR "/sequence-editor-recording.png");
    // The same point of the record button turns tangerine while recording.
    EXPECT_TRUE(near(recording.pixelColor(middle), Theme::tangerine(), 3)) << "recording, it turns tangerine";
    const auto* status = find("recordStatus");
    const QRect statusArea(status->mapTo(sheet, QPoint()), status->size());
    // The status label has been laid out wider than 100 pixels, and it holds tangerine text.
    EXPECT_GT(statusArea.width(), 100);
    EXPECT_GT(
        countPixels(recording, statusArea, [](const QColor& c) { return near(c, Theme::tangerine(), 60); }),
        40)
        << "type your sequence now… in tangerine";
}

} // namespace
} // namespace fw
