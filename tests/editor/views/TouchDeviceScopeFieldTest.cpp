#include "editor/views/TouchDeviceScopeField.h"

#include "CaptureFieldRig.h"
#include "editor/model/DeviceValues.h"
#include "editor/views/ElidedNote.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace fw {
namespace {

const InputDeviceRef magicMouse{76, 617, std::string("MM-1"), std::string("Magic Mouse 2")};
const InputDeviceRef trackpad{76, 613, std::string("TP-9"), std::string("Magic Trackpad")};

constexpr std::int64_t magicMouseFamily = 112;
constexpr std::int64_t trackpadFamily = 0;

class TouchDeviceScopeFieldTest : public ::testing::Test {
protected:
    // A Magic Mouse and a trackpad are attached unless a test says otherwise.
    explicit TouchDeviceScopeFieldTest(std::vector<std::int64_t> families = {magicMouseFamily,
                                                                             trackpadFamily}) {
        for (const std::int64_t family : families) {
            attach(family);
        }
    }
    void attach(std::int64_t family) { rig.desktop.multitouchSource().add({.familyID = family}); }

    CaptureFieldRig rig;
    FakeTouchCapture& touches = rig.touches;
    TouchDeviceScopeField* field = nullptr;

    void SetUp() override {
        rig.values = {{"device", FieldValue(std::string("magicMouse"))}, {"anyDevice", FieldValue(true)}};
        field = make();
        rig.control = field;
        rig.host.show();
    }
    TouchDeviceScopeField* make() {
        auto* made = new TouchDeviceScopeField(rig.binding(), rig.services(), &rig.host);
        made->show();
        return made;
    }
    QPushButton& button() const { return *field->findChild<QPushButton*>("touchCaptureButton"); }
    QString title() const { return button().text(); }
    // Clicks "Detect…" and lets the countdown run out.
    void armed() {
        QTest::mouseClick(&button(), Qt::LeftButton);
        rig.timers.advanceBy(3.0);
    }
};

TEST_F(TouchDeviceScopeFieldTest, CountsDownArmsForTheTriggersKindAndStoresTheTouchedDevice) {
    EXPECT_EQ(title(), QStringLiteral("Detect…"));
    EXPECT_EQ(hoverTipOf(button()),
              QStringLiteral("Click, wait for the countdown, then touch the Magic Mouse this binding should "
                             "listen to."));
    QTest::mouseClick(&button(), Qt::LeftButton);
    EXPECT_TRUE(field->detecting());
    // Touches reach their bindings while the hands come off.
    for (const auto& [after, shown] :
         {std::pair{0.0, "Hands off… 3"}, std::pair{1.0, "Hands off… 2"}, std::pair{1.0, "Hands off… 1"}}) {
        rig.timers.advanceBy(after);
        EXPECT_EQ(title(), QString::fromUtf8(shown));
        EXPECT_FALSE(touches.armed);
    }
    rig.timers.advanceBy(0.99);
    EXPECT_FALSE(touches.armed);
    rig.timers.advanceBy(0.01);
    ASSERT_TRUE(touches.armed);
    EXPECT_EQ(touches.armed->kind, DeviceKind::magicMouse);
    EXPECT_EQ(title(), QStringLiteral("Now touch the Magic Mouse…"));

    touches.touch(DeviceKind::magicMouse, magicMouse);
    EXPECT_FALSE(field->detecting());
    EXPECT_EQ(title(), QStringLiteral("Detect…"));
    EXPECT_EQ(capturedMouseDeviceRef(rig.values), magicMouse);
    EXPECT_FALSE(rig.values.contains("anyDevice"));
    EXPECT_EQ(stringValue(rig.values, "device"), "magicMouse"); // the kind stays the trigger's
    EXPECT_EQ(rig.timers.pending(), 0U);
    // The scope row now offers that one device.
    EXPECT_TRUE(field->findChild<QPushButton*>("scopeOnly")->isVisibleTo(field));
}

TEST_F(TouchDeviceScopeFieldTest, ATouchOnTheOtherKindIsNamedAndTheRightKindStillCompletes) {
    armed();
    touches.touch(DeviceKind::trackpad, trackpad);
    EXPECT_TRUE(field->detecting());
    EXPECT_EQ(title(), QStringLiteral("That was the Trackpad — touch the Magic Mouse…"));
    touches.touch(DeviceKind::magicMouse, std::nullopt);
    EXPECT_FALSE(field->detecting());
    // A device without an identity ties the binding to none.
    EXPECT_EQ(rig.values, (FieldValues{{"device", FieldValue(std::string("magicMouse"))}}));
}

TEST_F(TouchDeviceScopeFieldTest, AnEmptyDeviceFieldArmsForAnyKindAndSaysDevice) {
    rig.values = {};
    field->showValues(rig.values);
    EXPECT_EQ(TouchDeviceScopeField::kindName({{"device", FieldValue(std::string("trackpad"))}}), "Trackpad");
    EXPECT_EQ(TouchDeviceScopeField::kindName({{"device", FieldValue(std::string("pen"))}}), "device");
    armed();
    ASSERT_TRUE(touches.armed);
    EXPECT_EQ(touches.armed->kind, std::nullopt);
    EXPECT_EQ(title(), QStringLiteral("Now touch the device…"));
    EXPECT_EQ(field->findChild<ElidedNote*>("scopeHint")->text(),
              QStringLiteral("Any device — Detect to pick one specific device"));
    touches.touch(DeviceKind::trackpad, trackpad);
    EXPECT_EQ(capturedMouseDeviceRef(rig.values), trackpad);

    // The trigger's device field changing renames the kind in the scope row.
    rig.values.insert_or_assign("device", FieldValue(std::string("trackpad")));
    field->showValues(rig.values);
    EXPECT_EQ(field->findChild<QPushButton*>("scopeAny")->text(), QStringLiteral("Any Trackpad"));
}

TEST_F(TouchDeviceScopeFieldTest, TimesOutFifteenSecondsAfterTheClickAndKeepsTheDevice) {
    setMouseDeviceRef(trackpad, rig.values);
    const FieldValues before = rig.values;
    armed();
    rig.timers.advanceBy(11.99);
    EXPECT_TRUE(field->detecting());
    rig.timers.advanceBy(0.01);
    EXPECT_FALSE(field->detecting());
    EXPECT_FALSE(touches.armed);
    EXPECT_EQ(touches.cancels, 1);
    EXPECT_EQ(rig.values, before);
    EXPECT_EQ(title(), QStringLiteral("Detect…"));
}

TEST_F(TouchDeviceScopeFieldTest, TheButtonCancelsDuringTheCountdownOrWhileArmed) {
    QTest::mouseClick(&button(), Qt::LeftButton);
    rig.timers.advanceBy(1.0);
    QTest::mouseClick(&button(), Qt::LeftButton);
    EXPECT_FALSE(field->detecting());
    EXPECT_EQ(title(), QStringLiteral("Detect…"));
    rig.timers.advanceBy(5.0);
    EXPECT_EQ(touches.arms, 0); // the countdown ended with it
    EXPECT_EQ(touches.cancels, 0);

    armed();
    touches.touch(DeviceKind::trackpad, trackpad);
    QTest::mouseClick(&button(), Qt::LeftButton);
    EXPECT_FALSE(field->detecting());
    EXPECT_FALSE(touches.armed);
    EXPECT_EQ(title(), QStringLiteral("Detect…")); // the wrong-kind message went with it
    EXPECT_EQ(rig.timers.pending(), 0U);
}

TEST_F(TouchDeviceScopeFieldTest, ATouchReportedAfterTheFieldStoppedIsDropped) {
    armed();
    auto late = touches.armed->capture; // already on its way when the user selected another binding
    field->stop();
    field->start();
    late(magicMouse, DeviceKind::magicMouse);
    EXPECT_FALSE(capturedMouseDeviceRef(rig.values));
    EXPECT_TRUE(field->detecting());
}

TEST_F(TouchDeviceScopeFieldTest, GoingAwayCancelsTheArmedCapture) {
    armed();
    delete field;
    EXPECT_FALSE(touches.armed);
    EXPECT_EQ(rig.timers.pending(), 0U);
}

TEST_F(TouchDeviceScopeFieldTest, StoppingAFieldThatArmedNothingLeavesAnothersCaptureArmed) {
    auto* other = make();
    armed();
    other->stop();
    delete other;
    EXPECT_TRUE(touches.armed);
}

// Switched off, the program hears no touch: Detect says so at once instead of counting down to a wait that
// can only time out, and works again once the program is back on.
TEST_F(TouchDeviceScopeFieldTest, DetectSaysTheProgramIsSwitchedOffAndWaitsForNothing) {
    rig.programOn = false;
    QTest::mouseClick(&button(), Qt::LeftButton);
    EXPECT_EQ(title(), QStringLiteral("Fernwright is disabled — enable it first"));
    EXPECT_FALSE(field->detecting());
    EXPECT_EQ(rig.timers.pending(), 0U);
    EXPECT_EQ(touches.arms, 0);

    rig.programOn = true;
    QTest::mouseClick(&button(), Qt::LeftButton);
    EXPECT_EQ(title(), QStringLiteral("Hands off… 3"));
    EXPECT_TRUE(field->detecting());
}

class TouchDeviceScopeFieldWithoutDevicesTest : public TouchDeviceScopeFieldTest {
protected:
    TouchDeviceScopeFieldWithoutDevicesTest()
        : TouchDeviceScopeFieldTest({}) {}
    // Clicks "Detect…" on a trigger of the kind: the title it then shows, and whether it counts down.
    std::pair<QString, bool> detectFor(const char* kind) {
        field->stop();
        rig.values = {{"device", FieldValue(std::string(kind))}};
        field->showValues(rig.values);
        QTest::mouseClick(&button(), Qt::LeftButton);
        return {title(), field->detecting()};
    }
};

// Without a device of the trigger's kind, no touch can ever come: Detect says so at once instead of waiting
// for the time-out in silence, and works as soon as one is connected.
TEST_F(TouchDeviceScopeFieldWithoutDevicesTest, DetectSaysNoDeviceOfTheKindIsConnectedAndWaitsForNone) {
    const auto none = [](const char* kind) {
        return std::pair(QString::fromUtf8("No ") + QString::fromUtf8(kind) +
                             QStringLiteral(" found — connect one"),
                         false);
    };
    EXPECT_EQ(detectFor("magicMouse"), none("Magic Mouse"));
    EXPECT_EQ(touches.arms, 0);
    EXPECT_EQ(rig.timers.pending(), 0U);
    EXPECT_EQ(detectFor(""), none("Trackpad or Magic Mouse"));
    rig.values.insert_or_assign("device", FieldValue(std::string("trackpad")));
    field->showValues(rig.values);
    EXPECT_EQ(title(), QStringLiteral("Detect…")) << "the message named the other kind";

    attach(trackpadFamily);
    EXPECT_EQ(detectFor(""), std::pair(QStringLiteral("Hands off… 3"), true));
    EXPECT_EQ(detectFor("trackpad"), std::pair(QStringLiteral("Hands off… 3"), true));
    EXPECT_EQ(detectFor("magicMouse"), none("Magic Mouse")) << "a trackpad is no Magic Mouse";
    field->forgetBinding();
    EXPECT_EQ(title(), QStringLiteral("Detect…")) << "the next binding starts afresh";

    attach(magicMouseFamily);
    EXPECT_EQ(detectFor("magicMouse"), std::pair(QStringLiteral("Hands off… 3"), true));
}

} // namespace
} // namespace fw
