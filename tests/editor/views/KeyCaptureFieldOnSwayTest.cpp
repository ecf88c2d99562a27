// The key capture field of the program's platform on a headless sway whose layout is not the system's: the
// key pressed in the editor is named by the layout sway gives the keyboard, and by the one it switches to.

#include "CaptureFieldRig.h"
#include "base/ManualExecutor.h"
#include "editor/model/FieldValue.h"
#include "editor/views/KeyCaptureField.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/OwnWindowKeys.h"
#include "support/Eventually.h"
#include "support/HeadlessSway.h"
#include "support/KeyCodes.h"
#include "support/QuietStdout.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <linux/input.h>

namespace fw {
namespace {

constexpr std::int64_t keyZ = 6;

class KeyCaptureFieldOnSwayTest : public ::testing::Test {
protected:
    void SetUp() override {
        sway = HeadlessSway::startIfInstalled({.config = "input type:keyboard xkb_layout de\n"});
        if (!sway) {
            GTEST_SKIP() << HeadlessSway::missingTools();
        }
        ASSERT_EQ(sway->failure(), "");
    }

    // Records the key at that evdev code as the editor's window receives it from Qt (its X key code as the
    // scan code), with no keyboard named by the tap; the field's text afterwards.
    QString recorded(KeyCaptureField& field, std::uint16_t key) {
        field.start();
        EXPECT_TRUE(field.recording());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key + 8u, 0, 0);
        QApplication::sendEvent(field.findChild<QPushButton*>("keyCaptureButton"), &press);
        rig.timers.advanceBy(KeyCaptureField::senderWaitSeconds);
        EXPECT_FALSE(field.recording());
        return field.findChild<QLabel*>("keyCaptureText")->text();
    }

    std::unique_ptr<HeadlessSway> sway;
    QuietStdout quiet;
    TemporaryFolder folder;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    CaptureFieldRig rig;
};

// The Y key of a US keyboard types a Z on a German one, and the A of a French one is the US Q.
TEST_F(KeyCaptureFieldOnSwayTest, TheRecordedKeyIsNamedBySwaysLayoutAndFollowsItsSwitch) {
    // The platform within that sway's session, as the program started there.
    const auto client = sway->clientEnvironment();
    const auto variable = [&](const char* name) {
        return std::ranges::find(client, name, &std::pair<std::string, std::string>::first)->second;
    };
    const ScopedEnvironmentVariable display("WAYLAND_DISPLAY", variable("WAYLAND_DISPLAY").c_str());
    const ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR", variable("XDG_RUNTIME_DIR").c_str());
    ManualExecutor mainQueue;
    LinuxPlatform platform(log, mainQueue, folder / "defaults.json",
                           tl::unexpected(std::string("the session is Wayland")),
                           LinuxSession{.kind = LinuxSession::Kind::wayland,
                                        .compositor = LinuxSession::Compositor::sway,
                                        .swaySocket = sway->socket().string()});
    const auto layout = platform.ownWindowLayout();
    ASSERT_TRUE(layout);
    ASSERT_TRUE(eventually([&] { return layout->read().layout.layout == "de"; }))
        << layout->read().from << ": " << layout->read().layout.layout;
    EXPECT_EQ(layout->read().from, "sway's input config");
    OwnWindowKeys keys(log, tl::unexpected(std::string("the session is Wayland")), layout);
    FieldServices services = rig.services();
    services.keyCode = [&](const QKeyEvent& press) { return keys.keyCodeOf(press.nativeScanCode()); };
    auto* field = new KeyCaptureField("keyCode", rig.binding(), services, &rig.host);
    rig.control = field;
    rig.host.show();

    EXPECT_EQ(recorded(*field, KEY_Y), QStringLiteral("Z  (code 6)"));
    EXPECT_EQ(intValue(rig.values, "keyCode"), keyZ);

    ASSERT_TRUE(sway->command("input type:keyboard xkb_layout fr"));
    ASSERT_TRUE(eventually([&] { return layout->read().layout.layout == "fr"; }));
    rig.timers.advanceBy(1.0); // a new recording, well after the last
    EXPECT_EQ(recorded(*field, KEY_Q), QStringLiteral("A  (code 0)"));
    EXPECT_EQ(intValue(rig.values, "keyCode"), keyA);
}

} // namespace
} // namespace fw
