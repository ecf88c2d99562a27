#pragma once

#include "actions/Actions.h"
#include "actions/FakeHUDPresenter.h"
#include "base/ManualTimerLoop.h"
#include "platform/linux/LinuxPlatform.h"
#include "support/QuietStdout.h"
#include "support/TemporaryFolder.h"

#include <atomic>
#include <optional>
#include <sstream>
#include <string>

namespace fw {

// The actions over the real Linux platform on a private X server, with a main queue the test runs and no
// pauses between posted keys.
struct LinuxActionsHarness {
    class NoPause final : public Pause {
    public:
        void wait(std::chrono::milliseconds) override {}
    };

    explicit LinuxActionsHarness(const std::string& display, ChildEnvironment children = {})
        : platform(log, mainQueue, folder / "defaults.json", display, LinuxSession::ofProcess(),
                   std::move(children))
        , appSwitcher(mainQueue, platform.eventPoster(), log, pause)
        , hud(mainQueue, mainQueue, platform.displays(), platform.pointer(), presenter)
        , actions(platform, log, trace, Actions::Runtime{mainQueue, appSwitcher, hud, pause}) {}

    // Runs the action as a key would, then everything it left on the main queue.
    void run(ActionSpec action) {
        actions.run({std::move(action)}, std::nullopt, std::nullopt, "key");
        while (mainQueue.runPending() > 0) {
        }
    }

    QuietStdout quiet;
    TemporaryFolder folder;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    std::ostringstream console;
    std::atomic<bool> debug{false};
    DebugTrace trace{console, debug};
    ManualClock clock;
    ManualTimerLoop mainQueue{clock};
    NoPause pause;
    FakeHUDPresenter presenter{clock};
    LinuxPlatform platform;
    AppSwitcher appSwitcher;
    FiredHUD hud;
    Actions actions;
};

} // namespace fw
