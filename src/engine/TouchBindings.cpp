/*
 * Compiles the merged profile bindings into the look-up tables the touch recogniser reads. build
 * walks the bindings in priority order and hands each enabled one to add, which dispatches on the
 * trigger kind, derives its key with the key functions at the end of the file, and uses
 * insert_or_assign so a later binding with the same key replaces an earlier one. Finger counts are
 * gathered beside the tables for swipes, pinches, long touches and touch-top triggers. Each
 * BoundAction points into the merged bindings, which the tables then keep alive through the shared
 * pointer, and the stored tuning values replace the defaults.
 */
#include "engine/TouchBindings.h"

#include "base/Overloaded.h"
#include "engine/SettingValues.h"

namespace fw {

namespace {

// The key of a binding for its trigger's device, or for every device of the kind.
std::string withDevice(std::string key, const std::optional<InputDeviceRef>& sourceDevice) {
    // "trackpad/3" limited to a device becomes "trackpad/3@" plus its match key, the same string
    // scoped rebuilds at look-up time.
    return sourceDevice ? key + "@" + sourceDevice->matchKey() : key;
}

template <class Trigger> std::string bindingKey(const Trigger& trigger) {
    return withDevice(plainKey(trigger.device, trigger.fingers), trigger.sourceDevice);
}

// Adds the plain-keyed entry and the finger count of a kind that has a count set.
template <class Trigger>
void addCounted(TouchBindings::Table<BoundAction>& table, TouchBindings::FingerCounts& counts,
                const Trigger& trigger, const BoundAction& bound) {
    // insert_or_assign lets the later binding for a key replace the earlier one.
    table.insert_or_assign(bindingKey(trigger), bound);
    // Counts are keyed by kind alone, so a binding limited to one device adds its count for every
    // device of that kind.
    counts[trigger.device].insert(trigger.fingers);
}

void add(TouchBindings& tables, const TriggerSpec& trigger, const BoundAction& bound) {
    std::visit(Overloaded{
                   [&](const GestureTrigger& t) {
                       const std::string key =
                           withDevice(gestureBindingKey(t.device, t.fingers, t.direction), t.sourceDevice);
                       tables.gestureActions.insert_or_assign(key, bound);
                       // A threshold is stored only when the trigger has one, under the same key
                       // as the swipe.
                       if (t.threshold) {
                           tables.gestureThresholds.insert_or_assign(key, floatSetting(t.threshold, 0));
                       }
                       tables.gestureFingerCounts[t.device].insert(t.fingers);
                   },
                   [&](const TapTrigger& t) { tables.tapActions.insert_or_assign(bindingKey(t), bound); },
                   [&](const ClickTrigger& t) {
                       // A force click shares the click table under its "/force" key, raises
                       // hasForceClick and ignores any fire mode; only plain clicks record one.
                       if (t.force.value_or(false)) {
                           tables.clickActions.insert_or_assign(
                               withDevice(forceClickKey(t.device, t.fingers), t.sourceDevice), bound);
                           tables.hasForceClick = true;
                           return;
                       }
                       tables.clickActions.insert_or_assign(bindingKey(t), bound);
                       if (t.fireMode) {
                           tables.clickFireModes.insert_or_assign(bindingKey(t), *t.fireMode);
                       }
                   },
                   [&](const TipTapTrigger& t) {
                       // An absent sticky flag is stored as false.
                       tables.tipTaps.insert_or_assign(
                           withDevice(tipTapKey(t.device, t.fingers, t.side), t.sourceDevice),
                           TipTapBinding{bound, t.sticky.value_or(false)});
                   },
                   [&](const PinchTrigger& t) {
                       addCounted(tables.pinchActions, tables.pinchFingerCounts, t, bound);
                   },
                   [&](const PinchOutTrigger& t) {
                       addCounted(tables.pinchOutActions, tables.pinchOutFingerCounts, t, bound);
                   },
                   [&](const LongTouchTrigger& t) {
                       // An absent holdMs is kept absent, so the default applies when the binding
                       // is looked up.
                       tables.longTouches.insert_or_assign(bindingKey(t), LongTouchBinding{bound, t.holdMs});
                       tables.longTouchFingerCounts[t.device].insert(t.fingers);
                   },
                   [&](const TouchTopTrigger& t) {
                       addCounted(tables.touchTopActions, tables.touchTopFingerCounts, t, bound);
                   },
                   [](const KeyPressTrigger&) {},
                   [](const KeySequenceTrigger&) {},
                   [](const MouseButtonTrigger&) {},
               },
               trigger.kind);
}

} // namespace

TouchBindings TouchBindings::build(std::shared_ptr<const MergedBindings> bindings,
                                   const GestureSettings& settings) {
    TouchBindings tables;
    // Iterating in priority order is what makes the later of two same-key bindings win.
    for (const auto& binding : *bindings) {
        if (binding.isEnabled()) {
            // The pointer is to the element inside *bindings, which stays valid while the tables
            // hold the shared pointer.
            add(tables, binding.trigger, BoundAction{&binding});
        }
    }
    // Moving the shared pointer changes only who owns it, not the bindings, so the pointers taken
    // above remain valid.
    tables.bindings = std::move(bindings);
    // Each tuning value is passed its current default as the fallback.
    tables.longTouchDefaultMs = secondsSetting(settings.longTouchMs, tables.longTouchDefaultMs);
    tables.trackpadTopEdge = floatSetting(settings.trackpadTopEdge, tables.trackpadTopEdge);
    tables.magicMouseTopEdge = floatSetting(settings.magicMouseTopEdge, tables.magicMouseTopEdge);
    tables.forceClickPressure = floatSetting(settings.forceClickPressure, tables.forceClickPressure);
    return tables;
}

float TouchBindings::topEdge(DeviceKind kind) const {
    // Every kind other than trackpad uses the mouse's edge.
    return kind == DeviceKind::trackpad ? trackpadTopEdge : magicMouseTopEdge;
}

std::string plainKey(DeviceKind kind, std::int64_t fingers) {
    return std::string(toString(kind)) + "/" + std::to_string(fingers);
}

std::string gestureBindingKey(DeviceKind kind, std::int64_t fingers, Gesture direction) {
    return plainKey(kind, fingers) + "/" + std::string(toString(direction));
}

std::string tipTapKey(DeviceKind kind, std::int64_t fingers, TipTapSide side) {
    return plainKey(kind, fingers) + "/" + std::string(toString(side));
}

std::string forceClickKey(DeviceKind kind, std::int64_t fingers) {
    return plainKey(kind, fingers) + "/force";
}

bool containsCount(const TouchBindings::FingerCounts& counts, DeviceKind kind, std::int64_t fingers) {
    const auto found = counts.find(kind);
    // A kind with no set holds no count, so it answers false.
    return found != counts.end() && found->second.contains(fingers);
}

} // namespace fw
