#pragma once

#include "profiles/ActionSpec.h"
#include "profiles/DeviceKind.h"
#include "profiles/Gesture.h"
#include "profiles/GestureSettings.h"
#include "profiles/HUDConfig.h"
#include "profiles/MergedBindings.h"
#include "profiles/MouseFireMode.h"
#include "profiles/ProfileBinding.h"
#include "profiles/TipTapSide.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// What a touch binding runs: the action and message of the merged binding it was made from, which the
// tables keep alive.
struct BoundAction {
    const ProfileBinding* source = nullptr; // never null in the tables
    const ActionSpec& action() const { return source->action; }
    const std::optional<HUDConfig>& hud() const { return source->hud; }
    bool operator==(const BoundAction&) const = default;
};

struct TipTapBinding {
    BoundAction action;
    bool sticky = false;
    bool operator==(const TipTapBinding&) const = default;
};

struct LongTouchBinding {
    BoundAction action;
    std::optional<double> holdMs; // absent: TouchBindings::longTouchDefaultMs
    bool operator==(const LongTouchBinding&) const = default;
};

// The touch bindings compiled for look-up on the multitouch thread: one table per touch trigger kind, keyed
// by the binding keys below, the finger counts that matter per device kind, and the touch tuning values. A
// binding limited to one device is stored under its key followed by "@" and the device's match key.
struct TouchBindings {
    template <class T> using Table = std::map<std::string, T, std::less<>>;
    using FingerCounts = std::map<DeviceKind, std::set<std::int64_t>>;

    Table<BoundAction> gestureActions; // swipes, by gestureBindingKey
    Table<float> gestureThresholds;    // only swipes whose trigger has a threshold
    FingerCounts gestureFingerCounts;
    Table<BoundAction> tapActions;       // by plainKey
    Table<BoundAction> clickActions;     // by plainKey, force clicks by forceClickKey
    Table<MouseFireMode> clickFireModes; // only plain clicks whose trigger has a fire mode
    Table<TipTapBinding> tipTaps;        // by tipTapKey
    Table<BoundAction> pinchActions;
    FingerCounts pinchFingerCounts;
    Table<BoundAction> pinchOutActions;
    FingerCounts pinchOutFingerCounts;
    Table<LongTouchBinding> longTouches;
    FingerCounts longTouchFingerCounts;
    Table<BoundAction> touchTopActions;
    FingerCounts touchTopFingerCounts;
    bool hasForceClick = false;
    double longTouchDefaultMs = 0.5; // in seconds, whatever the name says
    float trackpadTopEdge = 0.75f;   // normalised height at or above which a tap is on the top edge
    float magicMouseTopEdge = 0.75f;
    float forceClickPressure = 500; // summed contact pressure of a force click
    // What the actions refer to.
    std::shared_ptr<const MergedBindings> bindings;
    bool operator==(const TouchBindings&) const = default;

    // Compiles the merged bindings (priority order, never null) with the stored tuning. Disabled bindings
    // give nothing; of two bindings with one key the later is in force. Pure.
    static TouchBindings build(std::shared_ptr<const MergedBindings> bindings,
                               const GestureSettings& settings);

    float topEdge(DeviceKind kind) const;
};

// Binding keys: the kind's case name and the finger count ("trackpad/3"), then for a swipe "/" and the
// direction, for a tip-tap "/" and the side, for a force click "/force".
std::string plainKey(DeviceKind kind, std::int64_t fingers);
std::string gestureBindingKey(DeviceKind kind, std::int64_t fingers, Gesture direction);
std::string tipTapKey(DeviceKind kind, std::int64_t fingers, TipTapSide side);
std::string forceClickKey(DeviceKind kind, std::int64_t fingers);

// Whether the kind's set holds the finger count; a kind without a set holds none.
bool containsCount(const TouchBindings::FingerCounts& counts, DeviceKind kind, std::int64_t fingers);

// The entry for key on the device with that match key: the one made for that device alone when there is
// one, else the one for every device. A device without an identity reaches only the latter.
template <class T>
const T* scoped(const TouchBindings::Table<T>& table, std::string_view key,
                const std::optional<std::string>& matchKey) {
    if (matchKey) {
        std::string deviceKey;
        deviceKey.reserve(key.size() + 1 + matchKey->size());
        deviceKey.append(key).append("@").append(*matchKey);
        if (const auto found = table.find(deviceKey); found != table.end()) {
            return &found->second;
        }
    }
    const auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second;
}

} // namespace fw
