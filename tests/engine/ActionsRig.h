#pragma once

#include "actions/Actions.h"
#include "actions/FakeHUDPresenter.h"
#include "base/ManualClock.h"
#include "base/ManualTimerLoop.h"
#include "base/SteadyClock.h"
#include "base/ThreadTimerLoop.h"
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

// Everything runs when the test advances the loops, on one manual clock.
struct ManualTiming {
    ManualClock clock{1000};
    ManualClock& mainClock = clock;
    ManualTimerLoop mainQueue{clock};
    ManualTimerLoop eventTapLoop{clock};
    ManualTimerLoop repeatLoop{clock};
};

// The "event-tap" and "held-key-repeat" loops on threads of their own and the steady clock, as in the
// program. The main queue still runs only when the test drains it: the test's thread plays the main thread.
struct ThreadTiming {
    SteadyClock clock;
    ManualClock mainClock;
    ManualTimerLoop mainQueue{mainClock};
    ThreadTimerLoop eventTapLoop{"event-tap"};
    ThreadTimerLoop repeatLoop{"held-key-repeat"};
};

// The actions side on a fake desktop, for the engines to fire into, with the activity log keeping its lines
// for the test to read. The timing outlives everything else, so no work left on its loops can reach a
// member that has gone.
template <class Timing> struct BasicActionsRig : Timing {
    std::vector<std::string> logged() const { return logMessages(log); }

    FakeDesktop desktop;
    std::ostringstream console;
    std::atomic<bool> debug{false};
    DebugTrace trace{console, debug};
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }};
    NoPause pause;
    AppSwitcher appSwitcher{this->mainQueue, desktop.eventPoster(), log, pause};
    FakeHUDPresenter presenter{this->mainClock};
    FiredHUD hud{this->mainQueue, this->mainQueue, desktop.displays(), desktop.pointer(), presenter};
    Actions actions{desktop, log, trace, {this->mainQueue, appSwitcher, hud, pause}};
};

using ActionsRig = BasicActionsRig<ManualTiming>;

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
