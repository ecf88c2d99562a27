#pragma once

#include "profiles/DeviceKind.h"
#include "profiles/Gesture.h"
#include "profiles/InputDeviceRef.h"
#include "profiles/KeyPhase.h"
#include "profiles/ModifierName.h"
#include "profiles/MouseFireMode.h"
#include "profiles/RecordFields.h"
#include "profiles/TipTapSide.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fw {

// The touch kinds fire from any device of their `device` kind unless `sourceDevice` ties them to one.
// Absent optional members stay absent: the engines apply their own defaults.

// A swipe.
struct GestureTrigger {
    static constexpr std::string_view type = "gesture";
    DeviceKind device = DeviceKind::trackpad;
    std::int64_t fingers = 0;
    Gesture direction = Gesture::up;
    std::optional<double> threshold; // travel as a fraction of the surface
    std::optional<InputDeviceRef> sourceDevice;
    bool operator==(const GestureTrigger&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("device", self.device);
        f.required("fingers", self.fingers);
        f.required("direction", self.direction);
        f.optional("threshold", self.threshold);
        f.optional("sourceDevice", self.sourceDevice);
    }
};

// The kinds that carry nothing beyond a device, a finger count and an optional source device.
template <class Name> struct PlainTouchTrigger {
    static constexpr std::string_view type = Name::value;
    DeviceKind device = DeviceKind::trackpad;
    std::int64_t fingers = 0;
    std::optional<InputDeviceRef> sourceDevice;
    bool operator==(const PlainTouchTrigger&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("device", self.device);
        f.required("fingers", self.fingers);
        f.optional("sourceDevice", self.sourceDevice);
    }
};

struct TapName {
    static constexpr std::string_view value = "tap";
};
struct PinchName {
    static constexpr std::string_view value = "pinch";
};
struct PinchOutName {
    static constexpr std::string_view value = "pinchOut";
};
struct TouchTopName {
    static constexpr std::string_view value = "touchTop";
};

using TapTrigger = PlainTouchTrigger<TapName>;
using PinchTrigger = PlainTouchTrigger<PinchName>;
using PinchOutTrigger = PlainTouchTrigger<PinchOutName>; // a spread
using TouchTopTrigger = PlainTouchTrigger<TouchTopName>; // a tap on the top edge

struct ClickTrigger {
    static constexpr std::string_view type = "click";
    DeviceKind device = DeviceKind::trackpad;
    std::int64_t fingers = 0;
    std::optional<bool> force; // true: a force click
    std::optional<MouseFireMode> fireMode;
    std::optional<InputDeviceRef> sourceDevice;
    bool operator==(const ClickTrigger&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("device", self.device);
        f.required("fingers", self.fingers);
        f.optional("force", self.force);
        f.optional("fireMode", self.fireMode);
        f.optional("sourceDevice", self.sourceDevice);
    }
};

struct TipTapTrigger {
    static constexpr std::string_view type = "tipTap";
    DeviceKind device = DeviceKind::trackpad;
    std::int64_t fingers = 0; // the resting fingers and the tapping one together
    TipTapSide side = TipTapSide::left;
    std::optional<bool> sticky;
    std::optional<InputDeviceRef> sourceDevice;
    bool operator==(const TipTapTrigger&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("device", self.device);
        f.required("fingers", self.fingers);
        f.required("side", self.side);
        f.optional("sticky", self.sticky);
        f.optional("sourceDevice", self.sourceDevice);
    }
};

struct LongTouchTrigger {
    static constexpr std::string_view type = "longTouch";
    DeviceKind device = DeviceKind::trackpad;
    std::int64_t fingers = 0;
    std::optional<double> holdMs; // absent: GestureSettings.longTouchMs
    std::optional<InputDeviceRef> sourceDevice;
    bool operator==(const LongTouchTrigger&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("device", self.device);
        f.required("fingers", self.fingers);
        f.optional("holdMs", self.holdMs);
        f.optional("sourceDevice", self.sourceDevice);
    }
};

struct KeyPressTrigger {
    static constexpr std::string_view type = "keyPress";
    std::int64_t keyCode = 0;            // 0x10000 and above: a media or system key
    std::vector<ModifierName> modifiers; // as written, duplicates and order kept
    std::optional<std::string> app;      // bundle id of the one application it fires in
    std::optional<KeyPhase> on;
    std::optional<bool> suppress;
    std::optional<bool> repeatWhenHeld;
    std::optional<InputDeviceRef> sourceDevice; // absent: any keyboard
    bool operator==(const KeyPressTrigger&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("keyCode", self.keyCode);
        f.omittedWhenEmpty("modifiers", self.modifiers);
        f.optional("app", self.app);
        f.optional("on", self.on);
        f.optional("suppress", self.suppress);
        f.optional("repeatWhenHeld", self.repeatWhenHeld);
        f.optional("sourceDevice", self.sourceDevice);
    }
};

struct KeySequenceTrigger {
    static constexpr std::string_view type = "keySequence";
    std::string file; // neither "/" nor "~" in front: relative to the profile's folder
    std::optional<InputDeviceRef> sourceDevice;
    bool operator==(const KeySequenceTrigger&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("file", self.file);
        f.optional("sourceDevice", self.sourceDevice);
    }
};

// A click of a regular mouse.
struct MouseButtonTrigger {
    static constexpr std::string_view type = "mouseButton";
    std::optional<InputDeviceRef> device; // absent: any mouse
    std::int64_t button = 0;              // 0 left, 1 right, 2 middle, then further buttons
    std::int64_t clicks = 1;
    std::vector<ModifierName> modifiers;
    std::optional<MouseFireMode> fireMode;
    std::optional<bool> suppress;
    bool operator==(const MouseButtonTrigger&) const = default;

    // The mouse is stored under "sourceDevice", as every other kind stores its device; a "device" member
    // means a device kind there and is ignored here.
    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.optional("sourceDevice", self.device);
        f.required("button", self.button);
        f.defaulted("clicks", self.clicks);
        f.omittedWhenEmpty("modifiers", self.modifiers);
        f.optional("fireMode", self.fireMode);
        f.optional("suppress", self.suppress);
    }
};

// "click", "double-click", "triple-click" or "quadruple-click" (four and more); counts below two read
// "click".
std::string_view clickCountWord(std::int64_t clicks);

// The trigger half of a binding.
struct TriggerSpec {
    using Kind = std::variant<GestureTrigger, TapTrigger, ClickTrigger, TipTapTrigger, PinchTrigger,
                              PinchOutTrigger, LongTouchTrigger, TouchTopTrigger, KeyPressTrigger,
                              KeySequenceTrigger, MouseButtonTrigger>;
    Kind kind;
    bool operator==(const TriggerSpec&) const = default;

    // Says when two bindings use the same trigger, for the merge, the trigger index and the editor's
    // conflict notes. Tuning members (threshold, holdMs, fireMode, ...) are left out so that triggers
    // differing only in them still collide.
    std::string identityKey() const;

    static JsonResult<TriggerSpec> fromJson(const Json& j, const JsonPath& at);
    Json toJson() const;
};

} // namespace fw
