/*
 * Produces the editor's text about one binding: a summary sentence built from the trigger and
 * action kinds, and warnings for mouse-button triggers. The mouse functions run the same checks in
 * order. First comes a plain left click (button 0, no modifiers, one click), then whether the
 * binding is tied to a captured trackpad or Magic Mouse, judged only by the device name.
 * mouseClickAdvice adds an exit for disabled bindings and the swallow-click note.
 * mouseInlineWarning adds the message for a missing button.
 */
#include "editor/model/BindingAdvice.h"

#include "base/UnicodeText.h"
#include "editor/model/DeviceValues.h"
#include "editor/model/EditorSchema.h"
#include "editor/model/KeyTriggerKinds.h"

namespace fw {
namespace {

bool isPlainLeftClick(const FieldValues& values) {
    const auto modifiers = modsValue(values, "modifiers");
    // A missing clicks field counts as "1", and a value clickCount cannot read also counts as one
    // click.
    const auto clicks = clickCount(stringValue(values, "clicks").value_or("1")).value_or(1);
    // A missing button is not 0, so a binding with no button chosen never counts as a plain left
    // click.
    return intValue(values, "button") == 0 && (!modifiers || modifiers->empty()) && clicks == 1;
}

// The captured device a hint can name: none when any device fires the binding, or when it is no trackpad or
// Magic Mouse.
bool isMultitouchScoped(const FieldValues& values) {
    const auto device = scopedDevice(values);
    return device && isAppleMultitouch(*device);
}

} // namespace

std::string bindingSentence(const EditableBinding& binding, const EditorSchema& schema) {
    const TriggerKind* trigger = schema.trigger(binding.triggerKind);
    const ActionKind* action = schema.action(binding.actionKind);
    if (trigger && action) {
        // An incomplete trigger's message wins over the action's. A kind with an empty
        // whileIncomplete is described normally even while incomplete.
        if (!trigger->isComplete(binding.triggerValues) && !trigger->whileIncomplete.empty()) {
            return trigger->whileIncomplete;
        }
        if (!action->isComplete(binding.actionValues) && !action->whileIncomplete.empty()) {
            return action->whileIncomplete;
        }
        return "When you " + trigger->describe(binding.triggerValues) + ", Fernwright will " +
               action->describe(binding.actionValues) + ".";
    }
    // Only one kind could be looked up, so the sentence names the missing half; an unknown kind id
    // counts as not chosen.
    if (trigger) {
        return "Choose an action to complete this binding — it won't be saved until then.";
    }
    if (action) {
        return "Choose a trigger to complete this binding — it won't be saved until then.";
    }
    return "Choose a trigger and an action to complete this binding — it won't be saved until then.";
}

std::optional<std::string> mouseClickAdvice(const EditableBinding& binding) {
    if (!binding.enabled || binding.triggerKind != "mouseButton") {
        return std::nullopt;
    }
    const FieldValues& values = binding.triggerValues;
    if (isPlainLeftClick(values)) {
        // The swallow warning is left out only when suppress is explicitly false; a missing
        // suppress field gets the warning too.
        const std::string swallow = boolValue(values, "suppress") == false
                                        ? ""
                                        : "\n\nWorse: “Swallow click” is on, so those clicks would STOP "
                                          "WORKING as clicks — you could lose "
                                          "the ability to click your way back out of this.";
        const std::string modifier = "\n\nAdd a modifier (Ctrl, Alt…) unless this is really what you want.";
        // No scoped device means every pointing device fires the binding; otherwise the text names
        // the recorded device.
        if (!scopedDevice(values)) {
            return "This binding fires on EVERY ordinary left click, from any mouse or trackpad." + swallow +
                   modifier;
        }
        return "This binding fires on EVERY left click of “" + recordedDeviceName(values) +
               "” (other mice and the trackpad aren't affected)." + swallow + modifier;
    }
    // Not a plain left click: the Click-trigger hint is offered only for a captured trackpad or
    // Magic Mouse, and other bindings get no advice.
    if (!isMultitouchScoped(values)) {
        return std::nullopt;
    }
    return "This binding is a plain click on “" + recordedDeviceName(values) +
           "”.\n\nThat works, but the “Click” trigger is usually the better tool for trackpads and Magic "
           "Mice — it "
           "can tell how many fingers rest during the click.";
}

std::optional<std::string> mouseInlineWarning(const EditableBinding& binding) {
    if (binding.triggerKind != "mouseButton") {
        return std::nullopt;
    }
    const FieldValues& values = binding.triggerValues;
    // Checked first, so a binding with no button shows this rather than any other warning.
    if (!intValue(values, "button")) {
        return "No button chosen yet — press Detect and click the mouse button you want. This binding won't "
               "be "
               "saved until then.";
    }
    if (isPlainLeftClick(values)) {
        if (!scopedDevice(values)) {
            return "This fires on EVERY ordinary left click, from any mouse or trackpad. Add a modifier "
                   "(Ctrl, Alt…) unless that's really what you want.";
        }
        return "This fires on every left click of that one mouse (other mice and the trackpad aren't "
               "affected). A "
               "modifier is still recommended.";
    }
    if (!isMultitouchScoped(values)) {
        return std::nullopt;
    }
    return "Tip: for “" + recordedDeviceName(values) +
           "” the “Click” trigger is usually better — it can tell how many fingers rest during the click.";
}

bool isAppleMultitouch(const InputDeviceRef& device) {
    if (!device.name) {
        return false;
    }
    // Case-insensitive substring match, e.g. "USB TRACKPAD" lowercases to contain "trackpad". A
    // device without a name is never counted.
    const std::string name = lowercased(*device.name);
    return name.find("trackpad") != std::string::npos || name.find("magic mouse") != std::string::npos;
}

} // namespace fw
