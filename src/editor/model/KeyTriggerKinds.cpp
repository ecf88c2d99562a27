/*
 * Defines the editor schemas for the key-press, key-sequence and mouse-button triggers. Each
 * TriggerKind lists its fields and pairs toValues, which flattens a TriggerSpec into a values
 * dictionary, with fromValues, which rebuilds a spec from one. The describe and identity texts are
 * both computed from that dictionary. Device scope is read and written through shared helpers such
 * as scopedDevice and setMouseDeviceRef. The describe lambdas of the key kinds capture the
 * SchemaServices by reference, so the services must outlive the returned kinds.
 */
#include "editor/model/KeyTriggerKinds.h"

#include "base/UnicodeText.h"
#include "editor/model/DeviceValues.h"
#include "editor/model/KeyLabels.h"
#include "editor/model/SchemaServices.h"
#include "platform/MouseButtonName.h"
#include "profiles/ModifierSymbols.h"

#include <charconv>

namespace fw {
namespace {

// Absent modifiers read as an empty list, so identity and fromValues treat a missing key and an
// empty list the same.
std::vector<ModifierName> modifiers(const FieldValues& values) {
    return modsValue(values, "modifiers").value_or(std::vector<ModifierName>{});
}

void setModifiers(const std::vector<ModifierName>& list, FieldValues& values) {
    // An empty list leaves the key absent instead of storing an empty list.
    if (!list.empty()) {
        values.insert_or_assign("modifiers", list);
    }
}

std::optional<KeyPhase> phase(const FieldValues& values) {
    // The phase comes only from the string under "on"; a missing key is parsed from an empty text.
    return fromString<KeyPhase>(stringValue(values, "on").value_or(""));
}

std::optional<MouseFireMode> fireMode(const FieldValues& values) {
    return fromString<MouseFireMode>(stringValue(values, "fireMode").value_or(""));
}

// The click count where one is needed: 1 when the text is absent or unreadable.
std::int64_t clicks(const FieldValues& values) {
    // Text such as "two" or "2x" falls back to 1, while "0" or "-2" pass through as they parse.
    return clickCount(stringValue(values, "clicks").value_or("1")).value_or(1);
}

TriggerKind keyPressKind(SchemaServices& services) {
    // The phase field is optional and advanced. "automatic" is only the text shown while the key
    // is absent and is never written into the values.
    FieldSpec phaseField =
        fieldSpec("on", "Fire on", "Whether the action fires when the key goes down or when it is released.",
                  FieldKinds::Enumeration{enumOptions({"down", "up"})}, true, true);
    phaseField.defaultText = fixedDefault("automatic");
    FieldSpec repeat = fieldSpec(
        "repeatWhenHeld", "Repeat while held",
        "On: keep firing the action while you hold the key down, like an arrow key. Normal keys repeat at "
        "your "
        "system’s key-repeat speed. Media keys and remote buttons never repeat on their own, so they use the "
        "timings in Settings (Repeat while held). Off: fire just once each time you press.",
        FieldKinds::Bool{.defaultValue = false}, true, false);
    // A key that fires on release has nothing to repeat.
    repeat.showWhen = [](const FieldValues& values, const IdentityInUse&) {
        // Compares the optional string with "up", so an absent phase and "down" both show the
        // repeat field.
        return stringValue(values, "on") != "up";
    };
    return TriggerKind{
        .id = "keyPress",
        .name = "Key press",
        .help = "Press a key, optionally with modifiers.",
        .fields =
            {
                fieldSpec("keyCode", "Key",
                          "Click Record, then press the key (hold any modifiers you want included). Clicking "
                          "elsewhere "
                          "or waiting 5 seconds cancels.",
                          FieldKinds::Key{}, false, false),
                fieldSpec(
                    "modifiers", "Modifiers",
                    "Modifiers that must be held with the key. Filled in automatically when you record; "
                    "adjust "
                    "freely. (Super is the key with the Windows or logo mark.)",
                    FieldKinds::Modifiers{}, true, false),
                fieldSpec(
                    "app", "Only in app",
                    "Limit this binding to one app. Pick it from the running apps, or leave on “(any app)” "
                    "to "
                    "work everywhere.",
                    FieldKinds::AppPicker{}, true, false),
                std::move(phaseField),
                fieldSpec("suppress", "Swallow key",
                          "On: the original key never reaches other apps. Off: the key works normally AND "
                          "triggers the "
                          "action.",
                          FieldKinds::Bool{.defaultValue = true}, true, false),
                std::move(repeat),
                fieldSpec(
                    "sourceScope", "Which keyboard",
                    "Normally this fires from ANY keyboard. Recording the key also notes which keyboard you "
                    "pressed. Keep it here to fire only on that one (e.g. an external keyboard but not the "
                    "built-in one), or choose Any keyboard.",
                    FieldKinds::KeyboardDeviceScope{}, true, false),
            },
        .hasVideo = false,
        .describe =
            [&services](const FieldValues& values) {
                // Missing parts still give text: with no key code this reads "press ?", and an app
                // id is shown through the services' display name.
                const auto app = stringValue(values, "app");
                return "press " + modifierSymbols(modsValue(values, "modifiers")) +
                       keyName(intValue(values, "keyCode")) +
                       (app ? " in " + services.appDisplayName(*app) : "") + scopeSentenceSuffix(values);
            },
        .identity =
            [](const FieldValues& values) {
                // A missing key code contributes -1 and a missing app an empty text. For example
                // key code 12 with no app gives "key/12/", then the modifier text, a slash and the
                // scope suffix.
                return "key/" + std::to_string(intValue(values, "keyCode").value_or(-1)) + "/" +
                       modifierIdentityText(modifiers(values)) + "/" +
                       stringValue(values, "app").value_or("") + scopeIdentitySuffix(values);
            },
        .toValues = [](const TriggerSpec& trigger) -> std::optional<FieldValues> {
            // A spec of another trigger kind is not converted by this schema.
            const auto* key = std::get_if<KeyPressTrigger>(&trigger.kind);
            if (!key) {
                return std::nullopt;
            }
            // The key code is always written. Each optional member is written only when set, since
            // setOrRemove on this fresh dictionary simply skips absent ones.
            FieldValues values{{"keyCode", key->keyCode}};
            setModifiers(key->modifiers, values);
            setOrRemove(values, "app", key->app);
            // The phase is stored in its string form, the same form phase() parses back.
            if (key->on) {
                values.insert_or_assign("on", std::string(toString(*key->on)));
            }
            setOrRemove(values, "suppress", key->suppress);
            setOrRemove(values, "repeatWhenHeld", key->repeatWhenHeld);
            // The source keyboard is written by setMouseDeviceRef and read back by scopedDevice in
            // fromValues.
            setMouseDeviceRef(key->sourceDevice, values);
            return values;
        },
        .fromValues =
            [](const FieldValues& values) {
                // Absent optional fields stay absent in the trigger; only the key code is filled
                // in, with 0.
                return TriggerSpec{KeyPressTrigger{
                    .keyCode = intValue(values, "keyCode").value_or(0),
                    .modifiers = modifiers(values),
                    .app = stringValue(values, "app"),
                    .on = phase(values),
                    .suppress = boolValue(values, "suppress"),
                    .repeatWhenHeld = boolValue(values, "repeatWhenHeld"),
                    .sourceDevice = scopedDevice(values),
                }};
            },
        // Key code 0 is "A": saving an unrecorded key as 0 would swallow that key everywhere.
        .isComplete = [](const FieldValues& values) { return intValue(values, "keyCode").has_value(); },
        .whileIncomplete =
            "Record the key to complete this binding — it won't fire and won't be saved until then.",
    };
}

// The sequence's only field is the file name. It is advanced and required, and isComplete needs it
// to be non-empty.
TriggerKind keySequenceKind(SchemaServices& services) {
    return TriggerKind{
        .id = "keySequence",
        .name = "Key sequence",
        .help = "A short rhythm of keystrokes (like double-tapping a key).",
        .fields = {fieldSpec("file", "Sequence file",
                             "The recorded sequence definition, stored in the configuration folder.",
                             FieldKinds::String{.placeholder = "recorded sequence"}, false, true)},
        .hasVideo = false,
        .describe =
            [&services](const FieldValues& values) {
                // sequenceDisplayName receives the optional file name as it is, so it also gets
                // the absent case.
                return "type the key sequence “" + services.sequenceDisplayName(stringValue(values, "file")) +
                       "”" + scopeSentenceSuffix(values);
            },
        .identity =
            [](const FieldValues& values) {
                // For example file "tap.seq" gives "seq/tap.seq" followed by the scope suffix.
                return "seq/" + stringValue(values, "file").value_or("") + scopeIdentitySuffix(values);
            },
        .toValues = [](const TriggerSpec& trigger) -> std::optional<FieldValues> {
            const auto* sequence = std::get_if<KeySequenceTrigger>(&trigger.kind);
            if (!sequence) {
                return std::nullopt;
            }
            // The file is written even when it is empty text, which isComplete then reports as
            // incomplete.
            FieldValues values{{"file", sequence->file}};
            setMouseDeviceRef(sequence->sourceDevice, values);
            return values;
        },
        .fromValues =
            [](const FieldValues& values) {
                // A missing file becomes empty text.
                return TriggerSpec{KeySequenceTrigger{
                    .file = stringValue(values, "file").value_or(""),
                    .sourceDevice = scopedDevice(values),
                }};
            },
        // A binding without a recorded sequence has nothing to match.
        .isComplete =
            [](const FieldValues& values) { return !stringValue(values, "file").value_or("").empty(); },
        .whileIncomplete =
            "Record the key sequence to complete this binding — it won't fire and won't be saved "
            "until then.",
    };
}

// An unreadable count reads as a single click.
std::string clickVerb(const FieldValues& values) {
    // For example "2" passes 2 to clickCountWord, while an absent or unreadable text passes 1.
    const auto count = clickCount(stringValue(values, "clicks").value_or("1"));
    return std::string(clickCountWord(count.value_or(1)));
}

TriggerKind mouseButtonKind() {
    // The fire mode is optional, and its two choices are stored as "wait" or "immediate".
    FieldSpec fireModeField = fieldSpec(
        "fireMode", "If multi-click bound",
        "Only matters if the SAME button also has a double- or triple-click binding. Say you bind both "
        "“click” and "
        "“double-click”: when you click once, should the single fire right away, or wait a moment to be sure "
        "a "
        "second click isn't coming? Wait: a double-click never accidentally fires the single too, but single "
        "clicks "
        "feel slightly delayed. Fire immediately: instant, but a double-click fires the single along the "
        "way.",
        FieldKinds::Enumeration{
            {enumOption("wait", "Wait to be sure"), enumOption("immediate", "Fire immediately")}},
        true, false);
    // "wait" is only the shown default; toValues writes fireMode only when the trigger has one.
    fireModeField.defaultText = fixedDefault("wait");
    return TriggerKind{
        .id = "mouseButton",
        .name = "Regular Mouse Click",
        .help = "Click a button on a regular mouse. Ssingle, double, triple, or quadruple, optionally only "
                "on one "
                "specific mouse. For trackpad and Magic Mouse clicks, you should use the “Click” trigger, "
                "because it "
                "can tell how many fingers rest during the click.",
        .fields =
            {
                fieldSpec("clicks", "Clicks",
                          "How many clicks in quick succession, counted with your system double-click speed.",
                          FieldKinds::Enumeration{{enumOption("1", "Click"), enumOption("2", "Double-Click"),
                                                   enumOption("3", "Triple-Click"),
                                                   enumOption("4", "Quadruple-Click")}},
                          false, false),
                fieldSpec(
                    "button", "Button",
                    "Which physical button. Use Detect and press the button you mean (that also records "
                    "which mouse "
                    "it is).",
                    FieldKinds::MouseCapture{}, false, false),
                fieldSpec(
                    "modifiers", "Modifiers",
                    "Modifiers that must be held while clicking. Recommended for the left button, so this "
                    "doesn't "
                    "fire on ordinary clicks.",
                    FieldKinds::Modifiers{}, true, false),
                std::move(fireModeField),
                fieldSpec(
                    "suppress", "Swallow click",
                    "On: only the action happens ()the click itself is captured and does nothing else). "
                    "Off: the "
                    "action happens AND the click still goes through normally, as if nothing were bound to "
                    "it.",
                    FieldKinds::Bool{.defaultValue = true}, true, false),
            },
        .hasVideo = false,
        .describe =
            [](const FieldValues& values) {
                // Without a button the text asks for detection and does not show the modifiers.
                const auto button = intValue(values, "button");
                if (!button) {
                    return clickVerb(values) + " a mouse button. Press Detect to choose which";
                }
                // A scoped binding names the recorded device; an unscoped one says any mouse.
                const std::string where =
                    scopedDevice(values) ? " of “" + recordedDeviceName(values) + "”" : " of any mouse";
                // The modifier symbols come first, then the click verb, "the", the lowercased
                // button name and where.
                return modifierSymbols(modsValue(values, "modifiers")) + clickVerb(values) + " the " +
                       lowercased(mouseButtonName(*button)) + where;
            },
        .identity =
            [](const FieldValues& values) {
                const auto device = scopedDevice(values);
                // Unlike the key identity, the device comes first and the modifiers last. A
                // missing button gives -1 and an unreadable count gives 1, so "mouse/any/3/2/" is
                // followed by the modifier text.
                return "mouse/" + (device ? device->matchKey() : "any") + "/" +
                       std::to_string(intValue(values, "button").value_or(-1)) + "/" +
                       std::to_string(clicks(values)) + "/" + modifierIdentityText(modifiers(values));
            },
        .toValues = [](const TriggerSpec& trigger) -> std::optional<FieldValues> {
            const auto* mouse = std::get_if<MouseButtonTrigger>(&trigger.kind);
            if (!mouse) {
                return std::nullopt;
            }
            // Clicks are stored as text because the Clicks field's options have string values "1"
            // to "4", while the button is stored as an int.
            FieldValues values{{"button", mouse->button}, {"clicks", std::to_string(mouse->clicks)}};
            setModifiers(mouse->modifiers, values);
            if (mouse->fireMode) {
                values.insert_or_assign("fireMode", std::string(toString(*mouse->fireMode)));
            }
            setOrRemove(values, "suppress", mouse->suppress);
            setMouseDeviceRef(mouse->device, values);
            return values;
        },
        .fromValues =
            [](const FieldValues& values) {
                return TriggerSpec{MouseButtonTrigger{
                    .device = scopedDevice(values),
                    .button = intValue(values, "button").value_or(-1),
                    .clicks = clicks(values),
                    .modifiers = modifiers(values),
                    .fireMode = fireMode(values),
                    .suppress = boolValue(values, "suppress"),
                }};
            },
        .isComplete = [](const FieldValues& values) { return intValue(values, "button").has_value(); },
    };
}

} // namespace

// from_chars accepts a leading '-' but not '+', so one '+' is stripped here first. "+-3" is
// rejected because from_chars would otherwise accept the '-' left behind.
std::optional<std::int64_t> clickCount(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // A second sign after "+" is not a number.
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t count = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, count);
    // Rejects empty text, parse failures, trailing characters and out-of-range values. For example
    // "+3" gives 3, "-2" gives -2, "2x" gives nothing, and " 3" gives nothing because from_chars
    // skips no space.
    if (text.empty() || error != std::errc() || stop != end || text == "-") {
        return std::nullopt;
    }
    return count;
}

// The kinds come in the order key press, key sequence, mouse button, and only the first two keep
// the services reference.
std::vector<TriggerKind> keyAndMouseTriggerKinds(SchemaServices& services) {
    std::vector<TriggerKind> kinds;
    kinds.push_back(keyPressKind(services));
    kinds.push_back(keySequenceKind(services));
    kinds.push_back(mouseButtonKind());
    return kinds;
}

} // namespace fw
