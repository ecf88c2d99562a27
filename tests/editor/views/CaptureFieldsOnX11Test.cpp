// The capture fields on the input tap of a private X server with openbox, whose own grabs keep some chords
// from every other client: the editor's window never receives them, the tap still hears them.

#include "app/QtMainLoop.h"
#include "base/SteadyClock.h"
#include "editor/model/FieldValue.h"
#include "editor/views/FakeFieldServices.h"
#include "editor/views/KeyCaptureField.h"
#include "editor/views/MouseCaptureField.h"
#include "platform/linux/LinuxInputTap.h"
#include "platform/linux/x11/Xcb.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace fw {
namespace {

constexpr std::int64_t rightArrow = 124;

// A server of its own for each suite: a suite's first click is the first the server ever had.
template <class Suite> class CaptureOnX11 : public XServerSuite<Suite> {
public:
    static XServerOptions serverOptions() { return {.windowManager = WindowManager::openbox}; }

protected:
    // The field's services on the fake desktop, but for the session's input, which comes from the server.
    FieldServices services(InputTap& taps) {
        FieldServices fake = fakeFieldServices(desktop, menus, files, mainQueue, clock, touches);
        return {fake.menus,   fake.files, fake.workspace, fake.displays,     fake.timers,      fake.clock,
                fake.keyCode, taps,       fake.devices,   fake.touchCapture, fake.touchDevices};
    }
    // Where a field stores its values, and shows them again as the editor would.
    template <class Field> ValuesBinding valuesOf(Field*& field) {
        return {[this] { return values; },
                [this, &field](FieldValues next) {
                    values = std::move(next);
                    field->showValues(values);
                }};
    }

    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    PostedInputLedger ledger;
    QtMainLoop mainQueue;
    SteadyClock clock;
    FakeDesktop desktop;
    FakeMenuPresenter menus;
    FakeFileDialogs files;
    FakeTouchCapture touches;
    FieldValues values;
    QWidget host;
};

class KeyCaptureFieldOnX11Test : public CaptureOnX11<KeyCaptureFieldOnX11Test> {
protected:
    std::optional<std::uint32_t> currentDesktop() const {
        const auto reply = readProperty(connection->get(), connection->root(),
                                        (*connection)[Atom::netCurrentDesktop], XCB_ATOM_CARDINAL, 1);
        return cardinal(reply.get());
    }
};

// openbox takes Ctrl+Alt+Right for itself (the next desktop): recorded through the tap, with the note
// that the desktop acts on it too.
TEST_F(KeyCaptureFieldOnX11Test, AChordTheWindowManagerGrabsIsRecordedFromTheTap) {
    LinuxInputTap taps(log, server->display(), ledger);
    KeyCaptureField* field = nullptr;
    field = new KeyCaptureField("keyCode", valuesOf(field), services(taps), &host);
    host.show();
    QApplication::setActiveWindow(&host);
    ASSERT_EQ(currentDesktop(), 0u);

    field->start();
    ASSERT_TRUE(field->recording());
    // The tap listens once its connection has selected the keyboard's events: the chord is pressed until
    // the field has it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (field->recording()) {
                server->run({"xdotool", "key", "ctrl+alt+Right"});
            }
            return QTest::qWaitFor([&] { return !field->recording(); }, 1000);
        },
        10'000))
        << "the field never recorded the chord";
    EXPECT_EQ(intValue(values, "keyCode"), rightArrow);
    EXPECT_EQ(modsValue(values, "modifiers"), (std::vector{ModifierName::control, ModifierName::option}));
    EXPECT_TRUE(field->findChild<QLabel*>("keyCaptureNote")->isVisibleTo(field));
    EXPECT_NE(currentDesktop(), 0u) << "openbox took the chord, as it does for every window";
}

class MouseCaptureFieldOnX11Test : public CaptureOnX11<MouseCaptureFieldOnX11Test> {};

// The first click of a server just started, with a side button (X's 8, the program's 3), pressed once while
// the field detects, is recorded.
TEST_F(MouseCaptureFieldOnX11Test, TheFirstClickOfAFreshServerIsRecorded) {
    LinuxInputTap taps(log, server->display(), ledger);
    MouseCaptureField* field = nullptr;
    field = new MouseCaptureField("button", valuesOf(field), services(taps), &host);
    host.show();

    field->start();
    ASSERT_TRUE(field->detecting());
    ASSERT_EQ(server->run({"xdotool", "mousemove", "100", "100", "click", "8"}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field->detecting(); }, 10'000)) << "the click was missed";
    EXPECT_EQ(intValue(values, "button"), 3);
    EXPECT_EQ(field->findChild<QLabel*>("mouseCaptureLabel")->text(), QStringLiteral("Button 3"));
}

} // namespace
} // namespace fw
