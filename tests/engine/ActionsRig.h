#pragma once

#include "actions/Actions.h"
#include "base/ManualClock.h"
#include "base/ManualTimerLoop.h"
#include "platform/fake/FakeDesktop.h"
#include "profiles/ProfileBinding.h"
#include "profiles/RecordTesting.h"
#include "support/LogMessages.h"

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace fw::testing {

// The pauses between posted keys take no time.
struct NoPause : Pause {
    void wait(std::chrono::milliseconds) override {}
};

// The actions side on a fake desktop, for the engines to fire into: the main queue and the "event-tap" loop
// run on one manual clock, and the activity log keeps its lines for the test to read.
struct ActionsRig {
    std::vector<std::string> logged() const { return logMessages(log); }

    FakeDesktop desktop;
    ManualClock clock{1000};
    ManualTimerLoop mainQueue{clock};
    ManualTimerLoop eventTapLoop{clock};
    std::ostringstream console;
    std::atomic<bool> debug{false};
    DebugTrace trace{console, debug};
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }};
    NoPause pause;
    AppSwitcher appSwitcher{mainQueue, desktop.eventPoster(), log, pause};
    Actions actions{desktop, log, trace, {mainQueue, appSwitcher, pause}};
};

// A mouse button pressed or released, as the event tap delivers it.
inline InputEvent mouseEvent(std::int64_t button, bool down, std::int64_t clickState = 1,
                             std::uint64_t flags = 0, std::uint64_t sender = 0) {
    InputEvent event;
    switch (button) {
    case 0:
        event.type = down ? InputEventType::leftMouseDown : InputEventType::leftMouseUp;
        break;
    case 1:
        event.type = down ? InputEventType::rightMouseDown : InputEventType::rightMouseUp;
        break;
    default:
        event.type = down ? InputEventType::otherMouseDown : InputEventType::otherMouseUp;
    }
    event.buttonNumber = button;
    event.clickState = clickState;
    event.flags = flags;
    event.senderID = sender;
    return event;
}

// Bindings from their JSON text.
inline std::vector<ProfileBinding> bindings(const std::vector<std::string>& texts) {
    std::vector<ProfileBinding> records;
    for (const auto& text : texts) {
        records.push_back(read<ProfileBinding>(text));
    }
    return records;
}

} // namespace fw::testing
