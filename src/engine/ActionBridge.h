#pragma once

#include "actions/Actions.h"
#include "actions/AppSwitcher.h"
#include "actions/FiredHUD.h"
#include "actions/SwipeMimic.h"
#include "engine/KeyActions.h"
#include "engine/TouchActions.h"

namespace fw {

// The actions side as the trigger engines reach it: the action entry, the app switcher, the on-screen
// message and the live swipe reproduction. Any thread; every call returns at once and leaves the slow work
// to the main queue.
class ActionBridge final : public TouchActions, public KeyActions {
public:
    ActionBridge(Actions& actions, AppSwitcher& appSwitcher, FiredHUD& hud, EventPoster& poster)
        : actions_(actions)
        , appSwitcher_(appSwitcher)
        , hud_(hud)
        , mimic_(poster) {}

    void run(const ActionSpec& action, DeviceKind from, const std::optional<HUDConfig>& hud,
             const std::string& triggerDescription) override;
    void run(const ActionSpec& action, const std::optional<HUDConfig>& hud,
             const std::string& triggerDescription) override;
    void allFingersLifted(DeviceKind kind) override;
    void showMessage(const std::optional<HUDConfig>& hud, const std::string& trigger,
                     const std::string& action) override;
    std::unique_ptr<LiveSwipe> startLiveSwipe(const LiveSwipeStart& start) override;

private:
    Actions& actions_;
    AppSwitcher& appSwitcher_;
    FiredHUD& hud_;
    SwipeMimic mimic_;
};

} // namespace fw
