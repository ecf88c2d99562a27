#pragma once

#include "base/ThreadTimerLoop.h"
#include "platform/linux/LinuxInputTap.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/x11/XInputTap.h"
#include "support/Eventually.h"
#include "support/InputLogWindow.h"
#include "support/LogMessages.h"
#include "support/PrivateXServer.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// The program's bindings on Alt+F9 and Alt+F10 on a test's X server, for a desktop whose shortcuts the
// person changes while the program runs: `taps` is told the desktop's shortcuts as they change, and a chord
// the desktop keeps reaches the focused window while the program's swallows the other. A watch telling
// `taps` is made after this, so that it goes first.
class AltChordBindings {
public:
    static constexpr std::int64_t keyF9 = 101, keyF10 = 109;

    AltChordBindings(EventLog& log, const PrivateXServer& server, PostedInputLedger& ledger)
        : taps(log, server.display(), ledger)
        , server_(server) {}

    // Claims both chords; whether the grabs came into force.
    bool claim() {
        tap_ = taps.create(
            {eventMask({InputEventType::keyDown}), InputTap::Mode::active}, loop_,
            [](const InputEvent& event) { return event.keyCode == keyF9 || event.keyCode == keyF10; });
        if (!tap_) {
            return false;
        }
        tap_->setSwallowable({.keys = {{keyF9, Keysyms::optionFlag}, {keyF10, Keysyms::optionFlag}}});
        tap_->setEnabled(true);
        return inForce();
    }

    // Whether the grabs for the desktop's shortcuts as told last came into force.
    bool inForce() { return dynamic_cast<XInputTap&>(*tap_).waitUntilInForce(std::chrono::seconds(5)); }

    // Types Alt+F9, Alt+F10 and a plain F5 after them; the lines of the window's keys once F5 came.
    std::vector<std::string> typeChords(InputLogWindow& window) const {
        window.forget();
        EXPECT_EQ(server_.run({"xdotool", "key", "alt+F9", "alt+F10", "F5"}), 0);
        EXPECT_TRUE(window.waitFor("KeyPress 0xffc2 state=0x0"));
        return window.lines();
    }

    // Waits until the log said each of these once: the desktop took one chord and let go of another.
    static bool toldOnce(const EventLog& log, const std::string& taken, const std::string& freed) {
        return eventually([&] {
            const auto messages = logMessages(log);
            return std::ranges::count(messages, taken) == 1 && std::ranges::count(messages, freed) == 1;
        });
    }

    LinuxInputTap taps;

private:
    const PrivateXServer& server_;
    ThreadTimerLoop loop_{"tap-test"}; // after what the callback uses, so gone before it
    std::unique_ptr<InputTap::Handle> tap_;
};

} // namespace fw
