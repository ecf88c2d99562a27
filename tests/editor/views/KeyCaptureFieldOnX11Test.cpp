// The key capture field on the input tap of a private X server with openbox, whose own grabs keep some
// chords from every other client: the editor's window never receives them, the tap still hears them.

#include "app/QtMainLoop.h"
#include "base/SteadyClock.h"
#include "editor/model/FieldValue.h"
#include "editor/views/FakeFieldServices.h"
#include "editor/views/KeyCaptureField.h"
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

class KeyCaptureFieldOnX11Test : public XServerSuite<KeyCaptureFieldOnX11Test> {
public:
    static XServerOptions serverOptions() { return {.windowManager = WindowManager::openbox}; }

protected:
    std::optional<std::uint32_t> currentDesktop() const {
        const auto reply = readProperty(connection->get(), connection->root(),
                                        (*connection)[Atom::netCurrentDesktop], XCB_ATOM_CARDINAL, 1);
        return cardinal(reply.get());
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

// openbox takes Ctrl+Alt+Right for itself (the next desktop): recorded through the tap, with the note
// that the desktop acts on it too.
TEST_F(KeyCaptureFieldOnX11Test, AChordTheWindowManagerGrabsIsRecordedFromTheTap) {
    LinuxInputTap taps(log, server->display(), ledger);
    FieldServices services = fakeFieldServices(desktop, menus, files, mainQueue, clock, touches);
    FieldServices real{services.menus,   services.files,        services.workspace,   services.displays,
                       services.timers,  services.clock,        services.keyCode,     taps,
                       services.devices, services.touchCapture, services.touchDevices};
    KeyCaptureField* field = nullptr;
    field = new KeyCaptureField("keyCode",
                                {[this] { return values; },
                                 [&](FieldValues next) {
                                     values = std::move(next);
                                     field->showValues(values);
                                 }},
                                real, &host);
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

} // namespace
} // namespace fw
