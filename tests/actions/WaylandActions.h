#pragma once

#include "actions/Actions.h"
#include "actions/FakeHUDPresenter.h"
#include "base/ManualTimerLoop.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/linux/wayland/CompositorWindows.h"
#include "support/Eventually.h"
#include "support/MixedDesktop.h"
#include "support/Subprocess.h"
#include "support/WaylandInputLogWindow.h"

#include <atomic>
#include <sstream>
#include <string>

namespace fw {

// The actions on a Wayland desktop's real window services and the in-memory desktop's others, with a main
// queue the test runs (where the window services' gathered writes go out) and no pauses between posted keys.
class WaylandActions {
public:
    WaylandActions(MixedDesktop::Real real, EventLog& log, ManualClock& clock, ManualTimerLoop& mainQueue)
        : desktop_(fake_, real)
        , mainQueue_(mainQueue)
        , appSwitcher_(mainQueue, fake_.eventPoster(), log, pause_)
        , presenter_(clock)
        , hud_(mainQueue, mainQueue, fake_.displays(), fake_.pointer(), presenter_)
        , actions_(desktop_, log, trace_, {mainQueue, appSwitcher_, hud_, pause_}) {}

    // Runs the action as a key would, then everything it left on the main queue.
    void run(ActionSpec::Kind action) {
        actions_.run({std::move(action)}, std::nullopt, std::nullopt, "key");
        while (mainQueue_.runPending() > 0) {
        }
    }

private:
    struct NoPause final : Pause {
        void wait(std::chrono::milliseconds) override {}
    };

    FakeDesktop fake_;
    MixedDesktop desktop_;
    ManualTimerLoop& mainQueue_;
    std::ostringstream console_;
    std::atomic<bool> debug_{false};
    DebugTrace trace_{console_, debug_};
    NoPause pause_;
    AppSwitcher appSwitcher_;
    FakeHUDPresenter presenter_;
    FiredHUD hud_;
    Actions actions_;
};

// What the window actions' tests on a compositor lack, besides what the compositor itself lacks (given): a
// native GTK window and an xterm on Xwayland. Empty when all is installed.
inline std::string missingWindowTools(const std::string& compositor) {
    if (auto tools = compositor + WaylandInputLogWindow::missingTools(); !tools.empty()) {
        return tools;
    }
    if (!installed("Xwayland") || !installed("xterm")) {
        return "Xwayland or xterm is not installed (scripts/deps.sh --tests installs them)";
    }
    return "";
}

// Activates the window, as a click on it would; whether its application then comes to the front.
inline bool broughtToFront(CompositorWindows& channel, Workspace& workspace, const CompositorWindow& window) {
    return channel.activate(window.id) && eventually([&] {
               const auto front = workspace.frontmostApplication();
               return front && front->pid == window.pid;
           });
}

} // namespace fw
