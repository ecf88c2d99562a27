#include "support/ToggleMaximizeChord.h"

#include "base/ThreadTimerLoop.h"
#include "platform/linux/LinuxInputTap.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/x11/XInputTap.h"
#include "support/Eventually.h"
#include "support/LogMessages.h"
#include "support/TestWindow.h"

#include <atomic>

namespace fw {

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t keyF10 = 109;

} // namespace

ToggleMaximizeChordOutcome typeToggleMaximizeChord(const PrivateXServer& server,
                                                   std::vector<DesktopShortcut> desktopShortcuts) {
    ToggleMaximizeChordOutcome outcome;
    TestWindow window(server.display(), {.x = 200, .y = 200, .width = 400, .height = 300});
    if (!window.failure().empty()) {
        outcome.failure = window.failure();
        return outcome;
    }
    if (server.run({"xdotool", "windowactivate", "--sync", std::to_string(window.id())}) != 0 ||
        window.maximized()) {
        outcome.failure = "the window did not come up active and unmaximised";
        return outcome;
    }
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    PostedInputLedger ledger;
    LinuxInputTap taps(log, server.display(), ledger, std::nullopt, {}, std::move(desktopShortcuts));
    std::atomic<bool> fired{false};
    ThreadTimerLoop loop{"tap-test"}; // after what the callback uses, so gone before it
    auto tap = taps.create(
        {eventMask({InputEventType::keyDown}), InputTap::Mode::active}, loop, [&](const InputEvent& event) {
            const bool chord = event.keyCode == keyF10 && event.flags == Keysyms::optionFlag;
            fired = fired || chord;
            return chord;
        });
    if (!tap) {
        outcome.failure = "no input tap";
        return outcome;
    }
    tap->setSwallowable({.keys = {{keyF10, Keysyms::optionFlag}}});
    tap->setEnabled(true);
    if (!dynamic_cast<XInputTap&>(*tap).waitUntilInForce(5s) ||
        server.run({"xdotool", "key", "alt+F10"}) != 0) {
        outcome.failure = "the chord could not be typed with the tap in force";
        return outcome;
    }
    outcome.maximized = eventually([&] { return window.maximized(); }, 5s);
    outcome.fired = eventually([&] { return fired.load(); }, 5s);
    outcome.log = logMessages(log);
    return outcome;
}

} // namespace fw
