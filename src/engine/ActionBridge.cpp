#include "engine/ActionBridge.h"

#include "actions/MimicSession.h"

namespace fw {
namespace {

class MimicLiveSwipe final : public LiveSwipe {
public:
    MimicLiveSwipe(SwipeMimic& mimic, const LiveSwipeStart& start)
        : session_(mimic, MimicSwipeAction{start.axis, start.gain}, start.direction,
                   {start.origin.x, start.origin.y}, start.at) {}

    void update(MTPoint centroid, double at) override { session_.update({centroid.x, centroid.y}, at); }
    bool began() const override { return session_.began(); }
    void end() override { session_.finish(); }

private:
    MimicSession session_;
};

} // namespace

void ActionBridge::run(const ActionSpec& action, DeviceKind from, const std::optional<HUDConfig>& hud,
                       const std::string& triggerDescription) {
    actions_.run(action, from, hud, triggerDescription);
}

void ActionBridge::run(const ActionSpec& action, const std::optional<HUDConfig>& hud,
                       const std::string& triggerDescription) {
    actions_.run(action, std::nullopt, hud, triggerDescription);
}

void ActionBridge::allFingersLifted(DeviceKind kind) {
    appSwitcher_.deviceAllFingersLifted(kind);
}

void ActionBridge::showMessage(const std::optional<HUDConfig>& hud, const std::string& trigger,
                               const std::string& action) {
    hud_.show(hud, trigger, action);
}

std::unique_ptr<LiveSwipe> ActionBridge::startLiveSwipe(const LiveSwipeStart& start) {
    return std::make_unique<MimicLiveSwipe>(mimic_, start);
}

} // namespace fw
