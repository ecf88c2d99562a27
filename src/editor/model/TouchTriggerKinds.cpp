/*
 * Describes the editor's nine touch trigger kinds: each TriggerKind bundles its form fields, a
 * video clip name, a readable sentence, an identity string, and the two conversions between a
 * stored TriggerSpec case and the form's FieldValues. Shared helpers supply the device, fingers
 * and source-scope fields and the members every touch case carries, so each kind adds only its own
 * members: direction, side, hold time or fire mode. toValues reads a stored case into values and
 * returns nullopt for a case the kind does not describe. fromValues builds the case back, filling
 * a missing finger count with a per-kind default. Identity strings start "type/device/fingers",
 * then add the kind's distinguishing member and the scope suffix.
 */
#include "editor/model/TouchTriggerKinds.h"

#include "base/ClampedInteger.h"
#include "editor/model/DeviceValues.h"

#include <algorithm>
#include <cctype>

namespace fw {
namespace {

// One key shared by the field, the readers, the clip names and the identities, so all of them read
// and write the same entry.
constexpr std::string_view fingersKey = "fingers";

// Every kind caps the count at 5. Only the minimum varies: 1 for swipe and both clicks, 2 for the
// rest.
FieldSpec fingersField(std::int64_t min, std::string help) {
    return fieldSpec(std::string(fingersKey), "Fingers", std::move(help),
                     FieldKinds::Int{.min = min, .max = 5});
}

FieldSpec sourceScopeField() {
    return fieldSpec(
        "sourceScope", "Which device",
        "Normally this fires from ANY device of the chosen kind. Press Detect and touch the one you mean "
        "to tie it to that specific device (e.g. an external trackpad but not the built-in one).",
        FieldKinds::TouchDeviceScope{}, true);
}

// n: the finger count, 0 when absent.
std::int64_t fingers(const FieldValues& values) {
    // Used only for sentences and identities, so a missing count reads as "0" instead of failing.
    // A tap with no count on the trackpad gets identity "<type>/trackpad/0".
    return intValue(values, fingersKey).value_or(0);
}

// D: the device text, empty when absent.
std::string deviceText(const FieldValues& values) {
    return stringValue(values, DeviceKeys::device).value_or("");
}

// M: clips made on the Magic Mouse carry "_mouse".
std::string mouseClipSuffix(const FieldValues& values) {
    // An absent device compares unequal, so it gets no suffix, just as the trackpad does.
    return stringValue(values, DeviceKeys::device) == "magicMouse" ? "_mouse" : "";
}

std::string upperCased(std::string text) {
    // Each char goes through unsigned char because std::toupper is undefined for negative values,
    // which non-ASCII bytes can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// "type/D/n": the start of every touch identity.
std::string identityStart(std::string_view type, const FieldValues& values) {
    // With device "trackpad" and 3 fingers the result is "<type>/trackpad/3". Kinds that differ by
    // direction, side or force append "/..." after it.
    return std::string(type) + "/" + deviceText(values) + "/" + std::to_string(fingers(values));
}

// The clip "<n>finger_<name>", with "_mouse" for the Magic Mouse unless the kind never runs on one.
std::function<std::optional<std::string>(const FieldValues&)> fingersClip(std::string name,
                                                                          bool mouseVariant = true) {
    // The clip needs a finger count: without one there is no clip. With 2 fingers, name "tap" and
    // device "magicMouse" the result is "2finger_tap_mouse". Force Click passes mouseVariant
    // false, so it always yields plain "3finger_forceclick" for 3 fingers.
    return [name = std::move(name), mouseVariant](const FieldValues& values) -> std::optional<std::string> {
        const auto n = intValue(values, fingersKey);
        if (!n) {
            return std::nullopt;
        }
        return std::to_string(*n) + "finger_" + name + (mouseVariant ? mouseClipSuffix(values) : "");
    };
}

// The device, the finger count and the source device every touch trigger carries.
template <class Touch> Touch touchRecord(const FieldValues& values, std::int64_t defaultFingers) {
    Touch touch;
    // Any device text other than "magicMouse", including an absent one, becomes the trackpad.
    touch.device = stringValue(values, DeviceKeys::device) == "magicMouse" ? DeviceKind::magicMouse
                                                                           : DeviceKind::trackpad;
    // A missing count takes the kind's default here (3 for most kinds, 2 for Tap), unlike
    // fingers(), which reads 0 for sentences.
    touch.fingers = intValue(values, fingersKey).value_or(defaultFingers);
    touch.sourceDevice = scopedDevice(values);
    return touch;
}

template <class Touch> FieldValues touchValues(const Touch& touch) {
    // Device and fingers are always written, so converting a stored touch never leaves these two
    // fields empty.
    FieldValues values{
        {std::string(DeviceKeys::device), std::string(toString(touch.device))},
        {std::string(fingersKey), touch.fingers},
    };
    setMouseDeviceRef(touch.sourceDevice, values);
    return values;
}

// toValues for the stored case Touch, with what the kind adds to the shared members.
template <class Touch>
std::function<std::optional<FieldValues>(const TriggerSpec&)>
touchToValues(std::function<bool(const Touch&)> accepts = {},
              std::function<void(const Touch&, FieldValues&)> extra = {}) {
    // One stored case can back two kinds: the accepts test lets Click and Force Click each claim
    // only their own ClickTrigger values. A nullopt tells the caller that this kind does not
    // describe the trigger.
    return [accepts, extra](const TriggerSpec& trigger) -> std::optional<FieldValues> {
        const Touch* touch = std::get_if<Touch>(&trigger.kind);
        if (!touch || (accepts && !accepts(*touch))) {
            return std::nullopt;
        }
        FieldValues values = touchValues(*touch);
        // The extra members are written after the shared ones, so a kind could overwrite a shared
        // entry if it had to.
        if (extra) {
            extra(*touch, values);
        }
        return values;
    };
}

// A kind whose trigger is the shared members alone: tap, pinch, spread, touch top.
template <class Touch>
TriggerKind plainTouchKind(std::string id, std::string name, std::string help, std::int64_t minFingers,
                           std::string fingersHelp, std::string clip, std::int64_t defaultFingers,
                           std::function<std::string(const FieldValues&)> describe) {
    // The minimum and default finger counts are separate: Pinch, Pinch Out and Touch Top allow 2
    // but default to 3 when the value is missing.
    return TriggerKind{
        .id = std::move(id),
        .name = std::move(name),
        .help = std::move(help),
        .fields = {deviceField(), fingersField(minFingers, std::move(fingersHelp)), sourceScopeField()},
        .hasVideo = true,
        .videoName = fingersClip(std::move(clip)),
        .describe = std::move(describe),
        .identity =
            [](const FieldValues& values) {
                // Plain kinds have no member of their own, so the identity is only the shared
                // start plus the scope suffix.
                return identityStart(Touch::type, values) + scopeIdentitySuffix(values);
            },
        .toValues = touchToValues<Touch>(),
        .fromValues =
            [defaultFingers](const FieldValues& values) {
                return TriggerSpec{touchRecord<Touch>(values, defaultFingers)};
            },
    };
}

// "<verb> with n fingers on the Dev", the sentence of most touch kinds.
std::function<std::string(const FieldValues&)> withFingersSentence(std::string verb) {
    // For verb "pinch" and 3 fingers this gives "pinch with 3 fingers on the " followed by the
    // device's sentence name and the scope suffix.
    return [verb = std::move(verb)](const FieldValues& values) {
        return verb + " with " + std::to_string(fingers(values)) + " fingers on the " +
               deviceSentenceName(values) + scopeSentenceSuffix(values);
    };
}

TriggerKind swipeKind() {
    // The threshold is a fraction between 0.01 and 1 in steps of 0.01.
    FieldSpec threshold =
        fieldSpec("threshold", "Threshold",
                  "How far your fingers must travel before the swipe fires, as a fraction of the "
                  "surface (0–1). Lower fires sooner. Leave empty for the recommended default.",
                  FieldKinds::Double{.min = 0.01, .max = 1.0, .step = 0.01}, true, true);
    // This only sets the text shown in the empty field, "0.10" for the Magic Mouse and "0.12"
    // otherwise. fromValues leaves the threshold unset when the field is empty.
    threshold.defaultText = [](const FieldValues& values) -> std::string {
        return stringValue(values, DeviceKeys::device) == "magicMouse" ? "0.10" : "0.12";
    };
    return TriggerKind{
        .id = "gesture",
        .name = "Swipe",
        .help = "Move several fingers together in one direction.",
        .fields = {deviceField(), fingersField(1, "How many fingers you swipe with."),
                   fieldSpec("direction", "Direction", "The direction you swipe in.",
                             FieldKinds::Enumeration{enumOptions({"up", "down", "left", "right"})}),
                   std::move(threshold), sourceScopeField()},
        .hasVideo = true,
        .videoName = [](const FieldValues& values) -> std::optional<std::string> {
            // Both the count and the direction are needed: 3 fingers swiping "left" on the
            // trackpad gives "3finger_swipe_left", and on the Magic Mouse
            // "3finger_swipe_left_mouse".
            const auto n = intValue(values, fingersKey);
            const auto direction = stringValue(values, "direction");
            if (!n || !direction) {
                return std::nullopt;
            }
            return std::to_string(*n) + "finger_swipe_" + *direction + mouseClipSuffix(values);
        },
        .describe =
            [](const FieldValues& values) {
                // The direction is shown upper-cased, or "?" while none is chosen, for example
                // "swipe LEFT with 3 fingers on the ...".
                return "swipe " + upperCased(stringValue(values, "direction").value_or("?")) + " with " +
                       std::to_string(fingers(values)) + " fingers on the " + deviceSentenceName(values) +
                       scopeSentenceSuffix(values);
            },
        .identity =
            [](const FieldValues& values) {
                // The direction is part of the identity, so four swipes that differ only in
                // direction are four distinct triggers.
                return identityStart(GestureTrigger::type, values) + "/" +
                       stringValue(values, "direction").value_or("") + scopeIdentitySuffix(values);
            },
        .toValues = touchToValues<GestureTrigger>(
            {},
            [](const GestureTrigger& swipe, FieldValues& values) {
                // The direction is always written. The optional threshold goes through
                // setOrRemove.
                values.insert_or_assign("direction", std::string(toString(swipe.direction)));
                setOrRemove(values, "threshold", swipe.threshold);
            }),
        .fromValues =
            [](const FieldValues& values) {
                // A missing or unknown direction falls back to up, and a missing count to 3
                // fingers.
                auto swipe = touchRecord<GestureTrigger>(values, 3);
                swipe.direction =
                    fromString<Gesture>(stringValue(values, "direction").value_or("")).value_or(Gesture::up);
                // An empty field keeps the threshold unset, so the field goes on showing its
                // default text.
                swipe.threshold = numberValue(values, "threshold");
                return TriggerSpec{swipe};
            },
    };
}

TriggerKind tipTapKind() {
    // "middle" needs a finger on each side of the tap, so it is offered only for more than 2
    // fingers. A missing count reads 0 and keeps it disabled.
    EnumOption middle = enumOption("middle", "middle");
    middle.enabledWhen = [](const FieldValues& values) {
        return intValue(values, fingersKey).value_or(0) > 2;
    };
    middle.disabledReason = "needs 3+ fingers";
    return TriggerKind{
        .id = "tipTap",
        .name = "Tip-tap",
        .help = "Rest fingers on the surface, then briefly tap with one more finger beside them.",
        .fields =
            {deviceField(),
             fingersField(2,
                          "Total fingers: the resting ones plus the tapping one. 3 = two resting + one tap."),
             fieldSpec("side", "Tap side", "Where the tapping finger lands, relative to the resting fingers.",
                       FieldKinds::Enumeration{
                           {enumOption("left", "left"), std::move(middle), enumOption("right", "right")}}),
             fieldSpec(
                 "sticky", "Sticky",
                 "After the first tap, keep firing on further taps of the same finger. The run only ends "
                 "when you lift all fingers. Goes very well with the App Switcher action.",
                 FieldKinds::Bool{.defaultValue = false}, true),
             sourceScopeField()},
        .hasVideo = true,
        .videoName = [](const FieldValues& values) -> std::optional<std::string> {
            // This check mirrors the option rule, so a stale "middle" with 2 fingers shows no
            // clip. 4 fingers tapping on the right gives "4finger_tiptap_right".
            const auto n = intValue(values, fingersKey);
            const auto side = stringValue(values, "side");
            if (!n || !side || (*side == "middle" && *n < 3)) {
                return std::nullopt;
            }
            return std::to_string(*n) + "finger_tiptap_" + *side + mouseClipSuffix(values);
        },
        .describe =
            [](const FieldValues& values) {
                // The total includes the tapping finger, so 3 fingers read "2 resting + 1 tap".
                // The clamp keeps a missing count at "0 resting" instead of "-1".
                const std::int64_t resting = std::max<std::int64_t>(fingers(values) - 1, 0);
                // An absent flag counts as not sticky.
                const bool sticky = boolValue(values, "sticky") == true;
                return "tip-tap on the " + upperCased(stringValue(values, "side").value_or("?")) + " (" +
                       std::to_string(resting) + " resting + 1 tap" + (sticky ? ", sticky" : "") +
                       ") on the " + deviceSentenceName(values) + scopeSentenceSuffix(values);
            },
        .identity =
            [](const FieldValues& values) {
                // The side is part of the identity but stickiness is not, so a sticky and a plain
                // tip-tap on the same side share one identity.
                return identityStart(TipTapTrigger::type, values) + "/" +
                       stringValue(values, "side").value_or("") + scopeIdentitySuffix(values);
            },
        .toValues = touchToValues<TipTapTrigger>({},
                                                 [](const TipTapTrigger& tipTap, FieldValues& values) {
                                                     values.insert_or_assign(
                                                         "side", std::string(toString(tipTap.side)));
                                                     setOrRemove(values, "sticky", tipTap.sticky);
                                                 }),
        .fromValues =
            [](const FieldValues& values) {
                // A missing or unknown side falls back to left, and a missing count to 3.
                auto tipTap = touchRecord<TipTapTrigger>(values, 3);
                const auto side = fromString<TipTapSide>(stringValue(values, "side").value_or(""));
                tipTap.side = side.value_or(TipTapSide::left);
                // Kept as the optional it reads, so an untouched checkbox stays unset in the
                // stored trigger.
                tipTap.sticky = boolValue(values, "sticky");
                return TriggerSpec{tipTap};
            },
    };
}

// The global time comes through a function called each time the default text is shown, so the text
// follows the setting as it changes.
TriggerKind longTouchKind(std::function<std::optional<double>()> globalLongTouchMs) {
    FieldSpec hold =
        fieldSpec("holdMs", "Hold time",
                  "How long the fingers must stay down before it fires. Leave empty to use the global "
                  "Long Touch setting.",
                  FieldKinds::Double{.min = 100, .max = 5000, .step = 50}, true);
    // With no stored global time 500 is shown. A stored 750 gives "global (750 ms)".
    hold.defaultText = [globalLongTouchMs = std::move(globalLongTouchMs)](const FieldValues&) {
        const double global = globalLongTouchMs().value_or(500);
        return "global (" + std::to_string(clampedInteger<std::int64_t>(global)) + " ms)";
    };
    return TriggerKind{
        .id = "longTouch",
        .name = "Long Touch",
        .help = "Rest several fingers on the surface and hold them still for a moment.",
        .fields = {deviceField(), fingersField(2, "How many fingers rest on the surface."), std::move(hold),
                   sourceScopeField()},
        .hasVideo = true,
        .videoName = fingersClip("longtouch"),
        .describe =
            [](const FieldValues& values) {
                // The hold time appears only when set: "hold 3 fingers on the ... for 800ms".
                // Without one the sentence has no time.
                const auto hold = numberValue(values, "holdMs");
                return "hold " + std::to_string(fingers(values)) + " fingers on the " +
                       deviceSentenceName(values) +
                       (hold ? " for " + std::to_string(clampedInteger<std::int64_t>(*hold)) + "ms" : "") +
                       scopeSentenceSuffix(values);
            },
        .identity =
            [](const FieldValues& values) {
                // The hold time is not part of the identity, so two long touches that differ only
                // in hold time share one.
                return identityStart(LongTouchTrigger::type, values) + scopeIdentitySuffix(values);
            },
        .toValues = touchToValues<LongTouchTrigger>({},
                                                    [](const LongTouchTrigger& hold, FieldValues& values) {
                                                        setOrRemove(values, "holdMs", hold.holdMs);
                                                    }),
        .fromValues =
            [](const FieldValues& values) {
                auto hold = touchRecord<LongTouchTrigger>(values, 3);
                hold.holdMs = numberValue(values, "holdMs");
                return TriggerSpec{hold};
            },
    };
}

} // namespace

// Click and Force Click share one stored case and differ only in the force flag. For Force Click
// the device choice is narrowed to a single trackpad option.
TriggerKind clickSpec(bool force) {
    FieldSpec device = deviceField();
    if (force) {
        device.help = "Force Touch exists only on the trackpad.";
        device.kind = FieldKinds::Enumeration{{enumOption("trackpad", "Trackpad")}};
    }
    std::vector<FieldSpec> fields{
        std::move(device),
        fingersField(1, force ? "How many fingers rest on the surface at the moment you press."
                              : "How many fingers rest on the surface at the moment you click."),
        sourceScopeField(),
    };
    // Only plain Click gets the fire-mode field, since only it can be overtaken by a force click.
    if (!force) {
        FieldSpec fireMode =
            fieldSpec("fireMode", "If force click bound",
                      "You also have a Force Click on this many fingers, and a force click always starts "
                      "as a normal click. Wait: this fires only when you release without pressing deeper "
                      "(a force click never also triggers it). Fire immediately: fires the instant you "
                      "click, even when you continue into a force click.",
                      FieldKinds::Enumeration{{enumOption("wait", "Wait to be sure"),
                                               enumOption("immediate", "Fire immediately")}},
                      true);
        // The empty field displays "wait" as its default.
        fireMode.defaultText = fixedDefault("wait");
        // Only a Force Click on the same fingers makes the choice matter; one tied to a device does not
        // count.
        fireMode.showWhen = [](const FieldValues& values, const IdentityInUse& inUse) {
            // This builds exactly the unscoped Force Click identity, for example
            // "<type>/trackpad/3/force", and asks whether a binding already uses it.
            return inUse(identityStart(ClickTrigger::type, values) + "/force");
        };
        fields.push_back(std::move(fireMode));
    }
    return TriggerKind{
        .id = force ? "forceClick" : "click",
        .name = force ? "Force Click" : "Click",
        .help =
            force ? "Press firmly (a Force Touch deep press) while resting several fingers on the trackpad. "
                    "The "
                    "deep press starts as a normal click, so a plain Click binding on the same finger count "
                    "fires too."
                  : "Physically click while resting several fingers on the surface.",
        .fields = std::move(fields),
        .hasVideo = true,
        .videoName = force ? fingersClip("forceclick", false) : fingersClip("click"),
        .describe = withFingersSentence(force ? "force-click" : "click"),
        .identity =
            [force](const FieldValues& values) {
                // "/force" sits before the scope suffix, so Click and Force Click on the same
                // fingers and device never share an identity.
                return identityStart(ClickTrigger::type, values) + (force ? "/force" : "") +
                       scopeIdentitySuffix(values);
            },
        .toValues = touchToValues<ClickTrigger>(
            [force](const ClickTrigger& click) { return click.force.value_or(false) == force; },
            [](const ClickTrigger& click, FieldValues& values) {
                // The fire mode is written only when stored, leaving the field empty to show its
                // "wait" default.
                if (click.fireMode) {
                    values.insert_or_assign("fireMode", std::string(toString(*click.fireMode)));
                }
            }),
        .fromValues =
            [force](const FieldValues& values) {
                // Force Click sets the flag and ignores any fire mode. Click leaves the flag unset
                // rather than false and reads the fire mode, which stays unset for empty or
                // unknown text.
                auto click = touchRecord<ClickTrigger>(values, 3);
                if (force) {
                    click.force = true;
                } else {
                    click.fireMode = fromString<MouseFireMode>(stringValue(values, "fireMode").value_or(""));
                }
                return TriggerSpec{click};
            },
    };
}

TriggerKind pinchSpec(bool out) {
    if (out) {
        return plainTouchKind<PinchOutTrigger>(
            "pinchOut", "Pinch Out", "Spread several fingers apart from one point (the reverse of a pinch).",
            2, "How many fingers are on the surface while you spread them.", "pinchout", 3,
            [](const FieldValues& values) {
                return "spread " + std::to_string(fingers(values)) + " fingers apart on the " +
                       deviceSentenceName(values) + scopeSentenceSuffix(values);
            });
    }
    return plainTouchKind<PinchTrigger>("pinch", "Pinch", "Bring several fingers together toward one point.",
                                        2, "How many fingers are on the surface while you pinch.", "pinch", 3,
                                        withFingersSentence("pinch"));
}

// The order of these pushes is the menu order.
std::vector<TriggerKind> touchTriggerKinds(std::function<std::optional<double>()> globalLongTouchMs) {
    std::vector<TriggerKind> kinds;
    kinds.push_back(swipeKind());
    kinds.push_back(tipTapKind());
    // Tap is the one plain kind whose missing finger count defaults to 2, not 3.
    kinds.push_back(plainTouchKind<TapTrigger>(
        "tap", "Tap", "Touch and lift quickly with several fingers (without clicking).", 2,
        "How many fingers tap the surface together.", "tap", 2, withFingersSentence("tap")));
    kinds.push_back(clickSpec(false));
    kinds.push_back(clickSpec(true));
    kinds.push_back(pinchSpec(false));
    kinds.push_back(pinchSpec(true));
    // The function is moved into the Long Touch kind, the only one that uses it.
    kinds.push_back(longTouchKind(std::move(globalLongTouchMs)));
    kinds.push_back(plainTouchKind<TouchTopTrigger>(
        "touchTop", "Touch Top",
        "Tap the top edge of the device with several fingers. Define where “the top” starts in Settings → "
        "Gestures.",
        2, "How many fingers tap the top region together.", "touchtop", 3, [](const FieldValues& values) {
            return "tap the top of the " + deviceSentenceName(values) + " with " +
                   std::to_string(fingers(values)) + " fingers" + scopeSentenceSuffix(values);
        }));
    return kinds;
}

} // namespace fw
