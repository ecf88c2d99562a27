#include "editor/views/MouseCaptureField.h"

#include "CaptureFieldRig.h"
#include "editor/model/DeviceValues.h"
#include "engine/MouseEngine.h"
#include "profiles/ModifierName.h"
#include "support/PictureChecks.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace fw {
namespace {

InputEvent buttonDown(InputEventType type, std::int64_t button, std::uint64_t sender) {
    InputEvent event;
    event.type = type;
    event.buttonNumber = button;
    event.senderID = sender;
    return event;
}

class MouseCaptureFieldTest : public ::testing::Test {
protected:
    CaptureFieldRig rig;
    MouseCaptureField* field = nullptr;

    void SetUp() override {
        rig.desktop.deviceRegistry().add(
            7, RegistryDeviceProperties{1133, 49271, std::string("M1"), std::string("Trackball")});
        field = make();
        rig.control = field;
        rig.host.show();
    }
    MouseCaptureField* make() {
        auto* made = new MouseCaptureField("button", rig.binding(), rig.services(), &rig.host);
        made->show();
        return made;
    }
    QString label() const { return field->findChild<QLabel*>("mouseCaptureLabel")->text(); }
    QPushButton& button() const { return *field->findChild<QPushButton*>("mouseCaptureButton"); }
    void click(const InputEvent& event) {
        rig.desktop.inputTap().send(event);
        rig.timers.runPending();
        rig.timers.runPending();
    }
};

TEST_F(MouseCaptureFieldTest, TheNextClickAnywhereIsSwallowedAndStoredWithItsMouse) {
    rig.values = {{"anyDevice", FieldValue(true)}};
    field->showValues(rig.values);
    EXPECT_EQ(label(), QStringLiteral("No button yet"));
    EXPECT_TRUE(hoverTipOf(button()).startsWith(QStringLiteral("Click, then press")));
    QTest::mouseClick(&button(), Qt::LeftButton);
    EXPECT_TRUE(field->detecting());
    EXPECT_TRUE(MouseEngine::captureMode.load());
    EXPECT_EQ(button().text(), QStringLiteral("Press a mouse button… (Esc cancels)"));

    click(buttonDown(InputEventType::otherMouseDown, 2, 7));
    EXPECT_FALSE(field->detecting());
    EXPECT_FALSE(MouseEngine::captureMode.load());
    EXPECT_EQ(rig.desktop.inputTap().dropped().size(), 1U);
    EXPECT_EQ(intValue(rig.values, "button"), 2);
    EXPECT_EQ(intValue(rig.values, "devVendor"), 1133);
    EXPECT_EQ(stringValue(rig.values, "devName"), "Trackball");
    EXPECT_FALSE(rig.values.contains("anyDevice"));
    EXPECT_EQ(label(), QStringLiteral("Middle button"));
    EXPECT_EQ(button().text(), QStringLiteral("Detect…"));
}

// A plain button: its title in the accent colour and no frame, whole in the room the field kept for it from
// the start, so the card around it keeps its width; faint while it ignores clicks.
TEST_F(MouseCaptureFieldTest, DetectIsAPlainButtonThatNeverWidensItsFieldAndFadesWhenDisabled) {
    rig.host.resize(600, 120);
    QApplication::processEvents();
    const auto grabbed = [&] {
        const QRect place(button().mapTo(&rig.host, QPoint()), button().size());
        return rig.host.grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto tinted = [](const QColor& wanted) {
        return [wanted](const QColor& c) { return near(c, wanted, 60); };
    };
    const int fieldWidth = field->sizeHint().width();
    const QImage idle = grabbed();
    idle.save(FW_UI_SNAPSHOTS_DIR "/detect-button.png");
    EXPECT_GT(countPixels(idle, idle.rect(), tinted(Theme::sky())), 10) << "the title in sky";
    const QColor corner = idle.pixelColor(1, idle.height() / 2);
    EXPECT_EQ(countPixels(idle, QRect(0, 0, 3, idle.height()), [&](const QColor& c) { return c != corner; }),
              0)
        << "no frame at its edge";

    QTest::mouseClick(&button(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(field->sizeHint().width(), fieldWidth);
    EXPECT_GE(button().width(), button().sizeHint().width()) << "the long title whole";
    const QImage detecting = grabbed();
    EXPECT_GT(countPixels(detecting, detecting.rect(), tinted(Theme::tangerine())), 10);
    QTest::keyClick(&button(), Qt::Key_Escape);

    field->setEnabled(false);
    const QImage disabled = grabbed();
    EXPECT_EQ(
        countPixels(disabled, disabled.rect(), [](const QColor& c) { return near(c, Theme::sky(), 25); }), 0)
        << "faded";
    QTest::mouseClick(&button(), Qt::LeftButton);
    EXPECT_FALSE(field->detecting());
}

TEST_F(MouseCaptureFieldTest, TheTapClaimsEveryButtonWithAnyModifiersSoTheClickIsSwallowed) {
    field->start();
    const auto claimed = rig.desktop.inputTap().swallowable(1).buttons;
    const auto has = [&](std::int64_t button, std::uint64_t flags) {
        return std::find(claimed.begin(), claimed.end(), InputTap::Swallowable::Press{button, flags}) !=
               claimed.end();
    };
    for (const std::int64_t button :
         std::initializer_list<std::int64_t>{0, 1, 2, 3, MouseCaptureField::claimedButtons - 1}) {
        EXPECT_TRUE(has(button, 0)) << button;
        EXPECT_TRUE(has(button, ModifierFlags::shift)) << button;
        EXPECT_TRUE(has(button, ModifierFlags::primaryMask)) << button;
    }
    EXPECT_FALSE(has(MouseCaptureField::claimedButtons, 0));
    EXPECT_TRUE(rig.desktop.inputTap().swallowable(1).keys.empty());
}

TEST_F(MouseCaptureFieldTest, AMouseThatCannotBeIdentifiedClearsTheOldOne) {
    field->start();
    click(buttonDown(InputEventType::leftMouseDown, 0, 7));
    field->start();
    click(buttonDown(InputEventType::rightMouseDown, 5, 99));
    EXPECT_EQ(rig.values, (FieldValues{{"button", FieldValue(std::int64_t{5})}}));
    EXPECT_EQ(label(), QStringLiteral("Button 5"));
}

TEST_F(MouseCaptureFieldTest, ATapDisabledNoticeIsNoClick) {
    field->start();
    for (const auto notice : {InputEventType::tapDisabledByTimeout, InputEventType::tapDisabledByUserInput}) {
        click(buttonDown(notice, 0, 0));
    }
    EXPECT_TRUE(field->detecting());
    EXPECT_TRUE(rig.values.empty());
}

TEST_F(MouseCaptureFieldTest, EscapeOrSixSecondsEndDetectionAndKeepThePreviousButton) {
    rig.values = {{"button", FieldValue(std::int64_t{1})}};
    field->start();
    QTest::keyClick(&button(), Qt::Key_A);
    EXPECT_TRUE(field->detecting());
    QTest::keyClick(&button(), Qt::Key_Escape);
    EXPECT_FALSE(field->detecting());

    field->start();
    rig.timers.advanceBy(5.99);
    EXPECT_TRUE(field->detecting());
    rig.timers.advanceBy(0.01);
    EXPECT_FALSE(field->detecting());
    EXPECT_FALSE(MouseEngine::captureMode.load());
    EXPECT_EQ(rig.values, (FieldValues{{"button", FieldValue(std::int64_t{1})}}));
}

TEST_F(MouseCaptureFieldTest, AClickArrivingAfterTheDetectionStoppedIsDropped) {
    field->start();
    rig.desktop.inputTap().send(buttonDown(InputEventType::leftMouseDown, 0, 7));
    // Between the tap taking the click and its store, another binding is selected and detection restarts.
    rig.timers.post([this] {
        field->stop();
        field->start();
    });
    rig.timers.runPending();
    EXPECT_EQ(rig.desktop.inputTap().dropped().size(), 1U);
    EXPECT_TRUE(rig.values.empty());
    EXPECT_TRUE(field->detecting());
}

TEST_F(MouseCaptureFieldTest, WithoutATapNothingStartsAndTheEngineRuns) {
    rig.desktop.fail("tap.create");
    field->start();
    EXPECT_FALSE(field->detecting());
    EXPECT_FALSE(MouseEngine::captureMode.load());
    EXPECT_EQ(rig.timers.pending(), 0U);
}

TEST_F(MouseCaptureFieldTest, OneOfTwoDetectingFieldsStoppingKeepsTheEnginePaused) {
    auto* other = make();
    field->start();
    other->start();
    delete other;
    EXPECT_TRUE(MouseEngine::captureMode.load());
    field->stop();
    EXPECT_FALSE(MouseEngine::captureMode.load());
}

} // namespace
} // namespace fw
