/*
 * Builds the built-in profile from fixed gesture and click bindings. It is built on the first call
 * of default_ and shared afterwards.
 */
#include "profiles/Profile.h"

namespace fw {
namespace {

ProfileBinding binding(TriggerSpec::Kind trigger, ActionSpec::Kind action) {
    // The four trailing empty members leave enabled, name, notes and hud absent. Each default
    // binding is therefore enabled and shows no on-screen message.
    return ProfileBinding{TriggerSpec{std::move(trigger)}, ActionSpec{std::move(action)}, {}, {}, {}, {}};
}

ProfileBinding swipe(DeviceKind device, std::int64_t fingers, Gesture direction, ActionSpec::Kind action) {
    return binding(GestureTrigger{device, fingers, direction, {}, {}}, std::move(action));
}

Profile makeDefault() {
    using enum DeviceKind;
    using enum Gesture;
    Profile profile;
    // Nothing on Super with Left or Right: those keys belong to the desktop's window tiling.
    profile.bindings = {
        swipe(magicMouse, 2, up, MissionControlAction{}),
        swipe(magicMouse, 2, down, AppExposeAction{}),
        swipe(magicMouse, 3, up, MaximizeWindowAction{}),
        swipe(magicMouse, 3, down, UnmaximizeWindowAction{}),
        swipe(trackpad, 3, left, PreviousAppAction{}),
        swipe(trackpad, 3, up, MaximizeWindowAction{}),
        swipe(trackpad, 3, down, UnmaximizeWindowAction{}),
        binding(ClickTrigger{trackpad, 5, {}, {}, {}}, SleepComputerAction{}),
    };
    return profile;
}

} // namespace

const Profile& Profile::default_() {
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const Profile builtIn = makeDefault();
    return builtIn;
}

} // namespace fw
