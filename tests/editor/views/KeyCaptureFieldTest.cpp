/*
 * Drives the key capture field through the rig's fake desktop, input tap, clock and manually
 * advanced timers. start() arms a recording that pauses the key engine and tells the tap it is
 * capturing keys. The recording ends when a key reaches the record button through Qt, when a key
 * only the tap heard has waited long enough, on the five-second timeout, on a click, on hiding, or
 * on deletion. The tap and the window can each report the same press first, and the field waits a
 * short while for the other before storing the key code, its modifiers and, when the tap named a
 * registered sender, that keyboard's name and vendor. A start within 0.3 s of a stop is refused,
 * so tests that record again first advance the timers by a second.
 */
#include "editor/views/KeyCaptureField.h"

#include "CaptureFieldRig.h"
#include "editor/model/DeviceValues.h"
#include "editor/model/KeyLabels.h"
#include "engine/ConsumerKey.h"
#include "engine/KeyEngine.h"
#include "support/PictureChecks.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>

namespace fw {
namespace {

// Builds a tap key-down for one key code from one sender, with optional modifier flags. The field
// looks the sender up in the rig's device registry to name a keyboard: sender 9, registered in
// several tests, names one, while sender 4 is registered nowhere.
InputEvent keyDown(std::int64_t code, std::uint64_t sender, std::uint64_t flags = 0) {
    InputEvent event;
    event.type = InputEventType::keyDown;
    event.keyCode = code;
    event.senderID = sender;
    event.flags = flags;
    return event;
}

// Each test gets a fresh rig and one field parented to rig.host, so Qt deletes the field with the
// host unless a test deletes it first.
class KeyCaptureFieldTest : public ::testing::Test {
protected:
    CaptureFieldRig rig;
    KeyCaptureField* field = nullptr;

    // The field is handed to rig.control and the host is shown before any test runs, because
    // hiding the host stops a recording.
    void SetUp() override {
        field = make();
        rig.control = field;
        rig.host.show();
    }
    // A second field built on the same rig shares its services, its key engine and its tap with
    // the first.
    KeyCaptureField* make() {
        auto* made = new KeyCaptureField("keyCode", rig.binding(), rig.services(), &rig.host);
        made->show();
        return made;
    }
    QString text() const { return field->findChild<QLabel*>("keyCaptureText")->text(); }
    QPushButton& button() const { return *field->findChild<QPushButton*>("keyCaptureButton"); }
    // Keys are clicked on the record button, the widget whose key events the field records.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&button(), key, modifiers);
    }
};

TEST_F(KeyCaptureFieldTest, RecordsTheKeyItsModifiersAndPausesTheKeyEngineMeanwhile) {
    rig.values = {{"devVendor", FieldValue(std::int64_t{1452})}, {"devName", FieldValue(std::string("Old"))}};
    field->showValues(rig.values);
    EXPECT_EQ(text(), QStringLiteral("—"));
    EXPECT_EQ(button().text(), QStringLiteral("Record"));
    EXPECT_TRUE(button().toolTip().startsWith(QStringLiteral("Press the key you want")));

    // A click on "Record" starts the recording and sets the key engine's capture flag.
    QTest::mouseClick(&button(), Qt::LeftButton);
    EXPECT_TRUE(field->recording());
    EXPECT_TRUE(KeyEngine::captureMode.load());
    EXPECT_EQ(text(), QStringLiteral("press a key…"));
    EXPECT_EQ(button().text(), QStringLiteral("Cancel"));
    EXPECT_EQ(button().toolTip(), QStringLiteral("Stop recording and keep the previous key."));

    // Shift pressed on its own leaves the field recording, because only a key that is not a
    // modifier ends it.
    press(Qt::Key_Shift, Qt::ShiftModifier); // a modifier alone records nothing
    EXPECT_TRUE(field->recording());
    // Meta, Shift and Alt are stored as command, shift and option, in that order, and the A key is
    // stored as code 0.
    press(Qt::Key_A, Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier);
    // The tap never names a keyboard for it: after a short wait the key is stored without one.
    rig.timers.advanceBy(KeyCaptureField::senderWaitSeconds - 0.01);
    EXPECT_TRUE(field->recording());
    // The remaining 0.01 s brings the total to exactly senderWaitSeconds, and that wait ends the
    // recording with the key pressed earlier.
    rig.timers.advanceBy(0.01);
    EXPECT_FALSE(field->recording());
    EXPECT_FALSE(KeyEngine::captureMode.load());
    EXPECT_EQ(intValue(rig.values, "keyCode"), 0);
    EXPECT_EQ(modsValue(rig.values, "modifiers"),
              (std::vector{ModifierName::command, ModifierName::shift, ModifierName::option}));
    EXPECT_EQ(boolValue(rig.values, "anyDevice"), true);
    // The editor cannot tell which keyboard sent this key: the old keyboard must not be paired with it.
    EXPECT_FALSE(rig.values.contains("devVendor"));
    EXPECT_FALSE(rig.values.contains("devName"));
    EXPECT_EQ(text(), QStringLiteral("A  (code 0)"));
    // After the recording neither the sender wait nor the timeout is left scheduled.
    EXPECT_EQ(rig.timers.pending(), 0U);
}

TEST_F(KeyCaptureFieldTest, EscapeIsRecordedAndAKeyWithoutModifiersRemovesThem) {
    rig.values = {{"modifiers", FieldValue(std::vector{ModifierName::control})}};
    rig.desktop.fail("tap.create"); // without a tap nothing names a keyboard: the key is stored at once
    field->start();
    press(Qt::Key_Escape);
    // Escape is stored like any other key rather than cancelling the recording; the expected code
    // is 53.
    EXPECT_EQ(intValue(rig.values, "keyCode"), 53);
    // A press with no modifiers removes the old modifiers entry rather than keeping it.
    EXPECT_FALSE(rig.values.contains("modifiers"));
}

// Save and the other keys the editor binds would otherwise act on the press and never let it arrive.
TEST_F(KeyCaptureFieldTest, AKeyTheEditorBindsIsRecordedNotActedOn) {
    // The host's shortcut is bound to Ctrl+A, the very chord that is recorded afterwards.
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_A), &rig.host);
    int fired = 0;
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++fired; });
    rig.desktop.fail("tap.create");
    // The host must be the active window, or the shortcut would not fire even before recording
    // starts.
    rig.host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.host));
    press(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(fired, 1) << "the shortcut works while nothing records";

    field->start();
    press(Qt::Key_A, Qt::ControlModifier);
    // The count stays at 1 because the recording took the press away from the shortcut.
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(field->recording());
    EXPECT_EQ(intValue(rig.values, "keyCode"), 0);
    EXPECT_EQ(modsValue(rig.values, "modifiers"), std::vector{ModifierName::control});

    rig.clock.advance(1.0);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(fired, 2) << "and again once recording ended";
}

TEST_F(KeyCaptureFieldTest, TheListeningTapNamesTheKeyboardWhicheverHearsOfTheKeyFirst) {
    rig.desktop.deviceRegistry().add(
        9, RegistryDeviceProperties{1452, 591, std::string("K1"), std::string("Aluminium Keyboard")});
    struct Case {
        const char* name;
        bool tapFirst;
    };
    // The same recording runs twice, with the tap's report arriving before Qt's press and then
    // after it.
    for (const auto [name, tapFirst] : {Case{"tap first", true}, Case{"window first", false}}) {
        rig.values = {};
        // Each round first moves a second past the previous stop, since a start within 0.3 s of a
        // stop is refused.
        rig.timers.advanceBy(1.0);
        field->start();
        // Another key on another keyboard names nothing for this one.
        rig.desktop.inputTap().send(keyDown(1, 4));
        // Tap events reach the field only when the rig's pending timers run.
        rig.timers.runPending();
        if (tapFirst) {
            rig.desktop.inputTap().send(keyDown(0, 9));
            rig.timers.runPending();
            // The tap's report alone does not end the recording: it names the keyboard and then
            // waits for the window's press.
            EXPECT_TRUE(field->recording()) << name;
        }
        press(Qt::Key_A);
        if (!tapFirst) {
            // The window's press alone does not end it either, because the field still waits for a
            // sender within senderWaitSeconds.
            EXPECT_TRUE(field->recording()) << name;
            rig.desktop.inputTap().send(keyDown(0, 9));
            rig.timers.runPending();
        }
        EXPECT_FALSE(field->recording()) << name;
        EXPECT_EQ(intValue(rig.values, "keyCode"), 0) << name;
        // Both orders pair the key with registry entry 9, which gives devName and devVendor.
        EXPECT_EQ(stringValue(rig.values, "devName"), "Aluminium Keyboard") << name;
        EXPECT_EQ(intValue(rig.values, "devVendor"), 1452) << name;
        EXPECT_EQ(boolValue(rig.values, "anyDevice"), true) << name;
        EXPECT_EQ(rig.timers.pending(), 0U) << name;
    }
    // The tap only listens: the keys went on to the focused window.
    EXPECT_TRUE(rig.desktop.inputTap().dropped().empty());
}

// A window manager's grab (openbox's Ctrl+Alt+Left) keeps the key from the editor's window; the tap hears it.
TEST_F(KeyCaptureFieldTest, AKeyOnlyTheTapHearsIsRecordedWithANoteOnceTheWindowHadTimeForIt) {
    rig.desktop.deviceRegistry().add(9,
                                     RegistryDeviceProperties{1452, 591, std::nullopt, std::string("Board")});
    const QLabel& note = *field->findChild<QLabel*>("keyCaptureNote");
    struct Case {
        const char* label;
        bool active;
        double wait;
        bool recorded;
    };
    // With the editor active, the tap's key is stored only once windowWaitSeconds have passed
    // without the window receiving it, and 0.01 s short of that nothing is stored. With no window
    // active, nothing is stored even after the full timeout.
    const Case cases[] = {
        {"editor in front, just before the wait", true, KeyCaptureField::windowWaitSeconds - 0.01, false},
        {"editor in front, at the wait", true, KeyCaptureField::windowWaitSeconds, true},
        {"another application in front", false, KeyCaptureField::timeoutSeconds, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        rig.values = {};
        field->showValues(rig.values);
        rig.timers.advanceBy(1.0);
        if (c.active) {
            QApplication::setActiveWindow(&rig.host);
        } else {
            QApplication::setActiveWindow(nullptr);
        }
        field->start();
        // The flags control | option come back as the modifiers control and option, and key 123 is
        // stored as it is.
        rig.desktop.inputTap().send(keyDown(123, 9, ModifierFlags::control | ModifierFlags::option));
        rig.timers.advanceBy(c.wait);
        EXPECT_EQ(intValue(rig.values, "keyCode"),
                  c.recorded ? std::optional<std::int64_t>(123) : std::nullopt);
        EXPECT_EQ(note.isVisibleTo(field), c.recorded);
        if (c.recorded) {
            EXPECT_FALSE(field->recording());
            EXPECT_EQ(modsValue(rig.values, "modifiers"),
                      (std::vector{ModifierName::control, ModifierName::option}));
            EXPECT_EQ(stringValue(rig.values, "devName"), "Board");
        }
        // The field is stopped at the end of each case, so the next case starts idle whether or
        // not it recorded.
        field->stop();
    }
    // Another key shown, or a key the window itself received, takes the note away.
    field->showValues({{"keyCode", FieldValue(std::int64_t{0})}});
    EXPECT_FALSE(note.isVisibleTo(field));
    QApplication::setActiveWindow(&rig.host);
    rig.timers.advanceBy(1.0);
    field->start();
    rig.desktop.inputTap().send(keyDown(0, 9));
    rig.timers.runPending();
    // The tap reported first and the window then received the key itself, so the note stays
    // hidden.
    press(Qt::Key_A);
    EXPECT_FALSE(field->recording());
    EXPECT_FALSE(note.isVisibleTo(field));
    EXPECT_EQ(rig.timers.pending(), 0U);
}

TEST_F(KeyCaptureFieldTest, AMediaKeysFirstPressNamesItsKeyboard) {
    rig.desktop.deviceRegistry().add(
        3, RegistryDeviceProperties{1133, 50475, std::nullopt, std::string("Media")});
    field->start();
    InputEvent media;
    media.type = InputEventType::systemDefined;
    media.senderID = 3;
    // The consumer-key encoding is packed into the event's subtype and data1, the form the tap
    // delivers media keys in.
    const auto volumeUp = ConsumerKey::encode(0, true, false);
    media.subtype = volumeUp.subtype;
    media.data1 = volumeUp.data1;
    rig.desktop.inputTap().send(media);
    rig.timers.runPending();
    press(Qt::Key_VolumeUp);
    // Qt's VolumeUp press is stored as 0x10000, with sender 3 naming the "Media" keyboard.
    EXPECT_EQ(intValue(rig.values, "keyCode"), 0x10000);
    EXPECT_EQ(stringValue(rig.values, "devName"), "Media");
}

TEST_F(KeyCaptureFieldTest, ShowsMediaKeysAndKeysWithoutAName) {
    // A code of 0x10000 shows as its key name followed by "(media)". 0xFFFF has no name, so it
    // shows as "key 65535" with its code, and a string where a number belongs shows as the dash.
    EXPECT_EQ(KeyCaptureField::display({{"k", FieldValue(std::int64_t{0x10000})}}, "k", false),
              keyName(0x10000) + "  (media)");
    EXPECT_EQ(KeyCaptureField::display({{"k", FieldValue(std::int64_t{0xFFFF})}}, "k", false),
              "key 65535  (code 65535)");
    EXPECT_EQ(KeyCaptureField::display({{"k", FieldValue(std::string("a"))}}, "k", false), "—");
}

TEST_F(KeyCaptureFieldTest, AStartWithinThreeTenthsOfASecondOfAStopIsRefused) {
    struct Case {
        double after;
        bool starts;
    };
    // This is the boundary: a start exactly 0.3 s after a stop is refused, while one 0.31 s after
    // is taken.
    for (const auto [after, starts] : {Case{0.3, false}, Case{0.31, true}}) {
        field->stop();
        rig.timers.advanceBy(after);
        field->start();
        EXPECT_EQ(field->recording(), starts) << after;
    }
    field->stop();
}

TEST_F(KeyCaptureFieldTest, EndsAfterFiveSecondsOrAtAClickAndKeepsThePreviousKey) {
    rig.values = {{"keyCode", FieldValue(std::int64_t{12})}};
    field->start();
    // The timeout is five seconds: at 4.99 s the field still records, and at 5.00 s it ends
    // without touching keyCode 12.
    rig.timers.advanceBy(4.99);
    EXPECT_TRUE(field->recording());
    rig.timers.advanceBy(0.01);
    EXPECT_FALSE(field->recording());
    EXPECT_FALSE(KeyEngine::captureMode.load());

    rig.timers.advanceBy(1.0);
    field->start();
    // A click elsewhere in the host window ends the recording.
    QTest::mouseClick(&rig.host, Qt::LeftButton, {}, QPoint(470, 70));
    EXPECT_FALSE(field->recording());
    // The click on "Cancel" stops through the click itself; its own action then finds the field idle too
    // soon.
    rig.timers.advanceBy(1.0);
    QTest::mouseClick(&button(), Qt::LeftButton);
    EXPECT_TRUE(field->recording());
    QTest::mouseClick(&button(), Qt::LeftButton);
    EXPECT_FALSE(field->recording());
    // Neither the timeout, nor the click, nor the cancel changed the stored values.
    EXPECT_EQ(rig.values, (FieldValues{{"keyCode", FieldValue(std::int64_t{12})}}));
}

TEST_F(KeyCaptureFieldTest, ARestartGetsItsOwnFullTimeOut) {
    field->start();
    rig.timers.advanceBy(1.0);
    field->stop();
    rig.timers.advanceBy(1.0);
    // The second start comes at t = 2, and its deadline is t = 7. At t = 6.5 the first recording's
    // deadline of t = 5 has passed but this one still runs, and it ends at t = 7.
    field->start();
    rig.timers.advanceBy(4.5); // past the first recording's deadline
    EXPECT_TRUE(field->recording());
    rig.timers.advanceBy(0.5);
    EXPECT_FALSE(field->recording());
}

TEST_F(KeyCaptureFieldTest, OneOfTwoRecordingFieldsStoppingKeepsTheEnginePaused) {
    // Keeps only the entries in the fake desktop's journal that tell the tap whether keys are
    // being captured.
    const auto toldTap = [this] {
        Journal told;
        std::ranges::copy_if(rig.desktop.journal(), std::back_inserter(told),
                             [](const std::string& entry) { return entry.starts_with("tap.capturingKeys"); });
        return told;
    };
    auto* other = make();
    field->start();
    other->start();
    // Stopping one field while another still records leaves the engine paused and tells the tap
    // nothing, so the tap hears "on" only once.
    other->stop();
    EXPECT_TRUE(KeyEngine::captureMode.load());
    EXPECT_EQ(toldTap(), (Journal{"tap.capturingKeys on"}));
    // Deleting the field that still records stops it: the engine resumes, the tap hears "off"
    // once, and no timer is left.
    delete field; // going away stops it
    EXPECT_FALSE(KeyEngine::captureMode.load());
    EXPECT_EQ(toldTap(), (Journal{"tap.capturingKeys on", "tap.capturingKeys off"}));
    EXPECT_EQ(rig.timers.pending(), 0U);
}

TEST_F(KeyCaptureFieldTest, TheKeysPlateAndTheButtonsSymbolTurnTangerineWhileRecording) {
    auto plateColour = [this] {
        auto& label = *field->findChild<QLabel*>("keyCaptureText");
        QApplication::processEvents();
        // The plate's colour is read at x = 3 and mid-height after pending paint events are
        // processed. It is bluish while idle and reddish while recording.
        return label.grab().toImage().pixelColor(3, label.height() / 2);
    };
    // The symbol sits where a label centred alone would leave empty room, left of it.
    auto symbolPixels = [this](const QColor& colour) {
        const QImage image = button().grab().toImage();
        const int label = QFontMetrics(button().font()).horizontalAdvance(button().text());
        // The strip left of the centred label ends one pixel before the label starts. For example,
        // a 100-wide button with a 40-wide label gives a strip 29 pixels wide.
        const QRect left(0, 0, (button().width() - label) / 2 - 1, button().height());
        return countPixels(image, left, [&](const QColor& c) { return near(c, colour, 40); });
    };
    const QColor idle = plateColour();
    EXPECT_LT(idle.red(), idle.blue());
    EXPECT_GT(symbolPixels(Theme::ink()), 10);
    EXPECT_EQ(symbolPixels(Theme::tangerine()), 0);
    field->start();
    const QColor recording = plateColour();
    EXPECT_GT(recording.red(), recording.blue());
    EXPECT_GT(symbolPixels(Theme::tangerine()), 10);
    field->stop();
}

TEST_F(KeyCaptureFieldTest, HidingTheFieldStopsIt) {
    field->start();
    // Hiding the host hides the field too, and that alone stops the recording and resumes the
    // engine.
    rig.host.hide();
    EXPECT_FALSE(field->recording());
    EXPECT_FALSE(KeyEngine::captureMode.load());
}

} // namespace
} // namespace fw
