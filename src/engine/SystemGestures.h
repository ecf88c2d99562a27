#pragma once

#include "base/Clock.h"
#include "platform/SystemPreferences.h"
#include "profiles/TriggerSpec.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fw {

// Whether the desktop or the apps also answer a trigger (a four-finger swipe switching workspaces, a
// two-finger tap being the secondary click), under the user's current trackpad preferences. It only warns:
// nothing here changes a preference or stops a binding. Main thread.
class SystemGestures {
public:
    // The gesture preferences at one moment; each member is true when the system reacts to that gesture.
    struct Snapshot {
        double taken = 0; // on the clock SystemGestures was given
        bool threeFingerVertSwipe = true;
        bool fourFingerVertSwipe = true;
        bool threeFingerHorizSwipe = true;
        bool fourFingerHorizSwipe = true;
        bool threeFingerDrag = false;
        bool twoFingerPinchZoom = true;
        bool tapToClick = false;
        bool twoFingerRightClick = true;
        bool trackpadPageSwipe = true;
        bool operator==(const Snapshot&) const = default;
    };

    // A snapshot is reused this long, so a change in the system settings shows within it.
    static constexpr double maxAge = 30;

    SystemGestures(const SystemPreferences& preferences, const Clock& clock);

    // The process's, installed once by the composition root: the engine's wiring and the editor share its
    // snapshot.
    static SystemGestures& shared();
    static void setShared(SystemGestures& gestures);

    // The warning for a trigger the system also reacts to under the current snapshot; none otherwise.
    std::optional<std::string> conflict(const TriggerSpec& trigger);
    static std::optional<std::string> conflict(const TriggerSpec& trigger, const Snapshot& snapshot);

    // The last snapshot while it is younger than maxAge, else a fresh one.
    Snapshot snapshot();

    // The first value stored as a number under key in the domains, in their order, as a whole number;
    // fallback when none is.
    std::int64_t pref(std::string_view key, std::span<const std::string_view> domains,
                      std::int64_t fallback) const;
    // The user's default for key when it is a number (non-zero is true); fallback otherwise.
    bool globalBool(std::string_view key, bool fallback) const;

private:
    Snapshot read() const;

    const SystemPreferences& preferences_;
    const Clock& clock_;
    std::optional<Snapshot> cached_;
};

} // namespace fw
