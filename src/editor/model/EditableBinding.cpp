/*
 * Converts between a stored ProfileBinding and the editor's EditableBinding, using the schema to
 * find the trigger and action kinds that accept each half. from() turns a record into kind ids and
 * field values and keeps a shared handle on the record. toBinding() rebuilds a record from those
 * values. toSaved() returns the loaded record itself while reading it again still gives the same
 * editable binding, so untouched bindings are written back as they were stored. The file also
 * switches the HUD message on and off and maps a binding to its device filter.
 */
#include "editor/model/EditableBinding.h"

#include "editor/model/DeviceValues.h"
#include "editor/model/EditorSchema.h"

namespace fw {

std::optional<EditableBinding> EditableBinding::from(const ProfileBinding& binding,
                                                     const EditorSchema& schema, Uuid id) {
    // Wraps a copy in a shared pointer so that both overloads run through one conversion.
    return from(std::make_shared<const ProfileBinding>(binding), schema, id);
}

std::optional<EditableBinding> EditableBinding::from(std::shared_ptr<const ProfileBinding> stored,
                                                     const EditorSchema& schema, Uuid id) {
    const ProfileBinding& binding = *stored;
    // Every stored action has exactly one kind, so only the trigger decides whether the editor can show it.
    auto trigger = schema.triggerValues(binding.trigger);
    auto action = schema.actionValues(binding.action);
    if (!trigger || !action) {
        return std::nullopt;
    }
    return EditableBinding{
        .id = id,
        .enabled = binding.isEnabled(),
        .name = binding.name.value_or(""),
        .notes = binding.notes.value_or(""),
        .hud = binding.hud,
        .triggerKind = trigger->kind->id,
        .triggerValues = std::move(trigger->values),
        .actionKind = action->kind->id,
        .actionValues = std::move(action->values),
        .sourceProfile = std::nullopt,
        .loaded = SharedRecord<ProfileBinding>(std::move(stored)),
    };
}

std::optional<ProfileBinding> EditableBinding::toBinding(const EditorSchema& schema) const {
    const TriggerKind* trigger = schema.trigger(triggerKind);
    const ActionKind* action = schema.action(actionKind);
    // A kind id that the schema does not know counts the same as a kind that is not chosen yet.
    if (!trigger || !action || !trigger->isComplete(triggerValues) || !action->isComplete(actionValues)) {
        return std::nullopt;
    }
    const auto unlessEmpty = [](const std::string& text) {
        return text.empty() ? std::nullopt : std::optional<std::string>(text);
    };
    return ProfileBinding{
        .trigger = trigger->fromValues(triggerValues),
        .action = action->fromValues(actionValues),
        .enabled = enabled ? std::nullopt : std::optional<bool>(false),
        .name = unlessEmpty(name),
        .notes = unlessEmpty(notes),
        .hud = hud,
    };
}

std::optional<ProfileBinding> EditableBinding::toSaved(const EditorSchema& schema) const {
    if (loaded) {
        // The loaded record is read again under this row's id. sourceProfile is copied over
        // because from() always leaves it empty, so a row of the combined view would otherwise
        // never compare equal.
        if (auto asRead = from(loaded.shared(), schema, id)) {
            asRead->sourceProfile = sourceProfile;
            if (*asRead == *this) {
                return *loaded;
            }
        }
    }
    // This path is taken when there is no loaded record, when the schema no longer accepts it, or
    // when any field differs.
    return toBinding(schema);
}

void EditableBinding::setHUDEnabled(bool on, const EditorSchema& schema) {
    if (!on) {
        if (hud) {
            // A binding without a HUD stays without one when switched off.
            hud->enabled = false;
        }
        return;
    }
    if (hud) {
        // The flag is cleared rather than set to true, and every other setting is kept.
        hud->enabled.reset();
        return;
    }
    // The title comes from the binding's name, then from the action kind's name; when neither is
    // available the HUD keeps its default title.
    hud = HUDConfig{};
    if (!name.empty()) {
        hud->title = name;
    } else if (const ActionKind* action = schema.action(actionKind); action && !action->name.empty()) {
        hud->title = action->name;
    }
}

std::string EditableBinding::deviceFilterKey() const {
    if (triggerKind.empty()) {
        return {};
    }
    // Mouse-button triggers fall under "mouse" whatever their values hold.
    if (triggerKind == "mouseButton") {
        return "mouse";
    }
    // For touch kinds this is the stored "trackpad" or "magicMouse"; any kind without a device
    // value falls under "keyboard".
    return stringValue(triggerValues, DeviceKeys::device).value_or("keyboard");
}

bool includes(DeviceFilter filter, const EditableBinding& binding) {
    // No filter name is empty, so a binding with no trigger chosen matches only the "all" filter.
    return filter == DeviceFilter::all || toString(filter) == binding.deviceFilterKey();
}

} // namespace fw
