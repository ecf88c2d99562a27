#include "app/QtMainLoop.h"
#include "base/SteadyClock.h"
#include "editor/model/SequenceRecorder.h"
#include "engine/KeyEngine.h"
#include "platform/fake/FakeDeviceRegistry.h"
#include "platform/linux/LinuxInputTap.h"
#include "support/KeyCodes.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"

#include <QTest>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

namespace fw {
namespace {

// The editor's sequence recorder as the program wires it, on the input tap of a private X server: keys typed
// there by another client become the recording, with their modifiers and both of their times.
class SequenceRecordingOnX11Test : public XServerSuite<SequenceRecordingOnX11Test> {
public:
    static XServerOptions serverOptions() { return {.screens = {{0, 0, 1024, 768}}}; }

protected:
    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    PostedInputLedger ledger;
    QtMainLoop mainQueue;
    SteadyClock clock;
    FakeJournal journal;
    FakeDeviceRegistry devices{journal};
};

TEST_F(SequenceRecordingOnX11Test, RecordsKeysTypedOnTheServerWithTheirModifierAndReleases) {
    LinuxInputTap taps(log, server->display(), ledger);
    SequenceRecorder recorder({taps, mainQueue, clock, devices, {}});
    recorder.start();
    ASSERT_TRUE(recorder.recording()) << "the tap could not be made";
    EXPECT_TRUE(KeyEngine::captureMode.load());
    // The tap listens once its own connection has selected the keyboard's events: until a probe key shows
    // up in the recording, nothing typed is sure to be seen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (recorder.keystrokes().empty() && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(server->run({"xdotool", "key", "F19"}), 0);
        QTest::qWait(50);
    }
    ASSERT_FALSE(recorder.keystrokes().empty()) << "the tap never heard a key";

    // A probe typed while an earlier one was still on its way is recorded after the loop ends: the keys
    // typed next start at the first keystroke that is not a probe.
    ASSERT_EQ(server->run({"xdotool", "key", "--delay", "50", "ctrl+c"}), 0);
    const auto firstTyped = [&recorder] {
        const auto& keystrokes = recorder.keystrokes();
        const auto typed = std::ranges::find_if(
            keystrokes, [](const SequenceKeystroke& keystroke) { return keystroke.keyCode != keyF19; });
        return static_cast<std::size_t>(typed - keystrokes.begin());
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return recorder.keystrokes().size() >= firstTyped() + 2 &&
                   recorder.keystrokes()[firstTyped()].upAt.has_value();
        },
        5000));
    recorder.stop();
    const std::size_t probes = firstTyped();
    EXPECT_EQ(recorder.keystrokes().size(), probes + 2) << "only Control and C were typed after the probes";

    const SequenceKeystroke& control = recorder.keystrokes()[probes];
    const SequenceKeystroke& c = recorder.keystrokes()[probes + 1];
    EXPECT_EQ(recorder.keystrokes().front().downAt, 0) << "times count from the first press";
    EXPECT_EQ(control.keyCode, keyControl);
    EXPECT_EQ(control.modifiers, std::nullopt) << "a modifier key does not list itself";
    EXPECT_EQ(c.keyCode, keyC);
    EXPECT_EQ(c.modifiers, std::vector{ModifierName::control});
    ASSERT_TRUE(c.upAt);
    EXPECT_LE(control.downAt, c.downAt);
    EXPECT_LE(c.downAt, *c.upAt);
    EXPECT_FALSE(KeyEngine::captureMode.load());
}

} // namespace
} // namespace fw
