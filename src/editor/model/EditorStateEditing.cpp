// The editor state's operations on the list of bindings.
#include "editor/model/DeviceValues.h"
#include "editor/model/EditorSchema.h"
#include "editor/model/EditorState.h"
#include "editor/model/SequenceLabelCache.h"
#include "profiles/ConfigPaths.h"

#include <algorithm>

namespace fw {

// Linear scan over bindings_ that returns the position of the first binding whose id matches. An
// empty id and an id not in the list both give nullopt, so every caller below treats a missing id
// as a no-op.
std::optional<std::size_t> EditorState::index(const std::optional<Uuid>& id) const {
    if (!id) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        if (bindings_[i].id == *id) {
            return i;
        }
    }
    return std::nullopt;
}

// Builds the optional from bindings_[*i] and so returns a copy. Later changes to the list do not
// reach the returned binding.
std::optional<EditableBinding> EditorState::bindingFor(const Uuid& id) const {
    const auto i = index(id);
    return i ? std::optional(bindings_[*i]) : std::nullopt;
}

// In the combined view nothing is added. Otherwise the new binding is appended to a copy of the
// list, and the whole list is handed to setBindings. The filter is reset to all so the new, still
// empty binding is visible, then it is selected and the trigger picker glows.
void EditorState::addBinding() {
    if (isCombined()) {
        return;
    }
    EditableBinding fresh;
    fresh.id = services_.newUuid();
    auto list = bindings_;
    list.push_back(fresh);
    setBindings(std::move(list));
    setFilter(DeviceFilter::all);
    setSelection(fresh.id);
    pulseTriggerPicker();
}

// The copy keeps every field but gets a fresh id and no sourceProfile. It goes right after the
// original: duplicating index 2 of [a,b,c,d] gives [a,b,c,c',d], and c' becomes the selection.
void EditorState::duplicate(const Uuid& id) {
    const auto i = index(id);
    if (isCombined() || !i) {
        return;
    }
    EditableBinding copy = bindings_[*i];
    copy.id = services_.newUuid();
    copy.sourceProfile.reset();
    auto list = bindings_;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(*i) + 1, copy);
    setBindings(std::move(list));
    setSelection(copy.id);
}

// Removal goes through a copy of the list and setBindings. The selection only moves when the
// removed binding was the selected one.
void EditorState::remove(const Uuid& id) {
    const auto i = index(id);
    if (isCombined() || !i) {
        return;
    }
    auto list = bindings_;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(*i));
    setBindings(std::move(list));
    // min(*i, size-1) picks the new fallback. Removing index 0 of [a,b,c] selects b, now at index
    // 0. Removing index 2 gives size 2, min(2,1)=1, so c's predecessor b is selected.
    if (selection_ == id) {
        // The binding that followed, or the new last one; the filter may hide it.
        setSelection(bindings_.empty() ? std::nullopt
                                       : std::optional(bindings_[std::min(*i, bindings_.size() - 1)].id));
    }
}

// Setting the same kind again changes nothing. A new kind replaces the trigger values with that
// kind's schema defaults. An empty kind, or one the schema does not know, leaves the trigger
// values empty.
void EditorState::setTriggerKind(const std::string& kind, const Uuid& id) {
    const auto i = index(id);
    if (!i || bindings_[*i].triggerKind == kind) {
        return;
    }
    const TriggerKind* found = services_.schema.trigger(kind);
    changeBinding(*i, [&](EditableBinding& b) {
        b.triggerKind = kind;
        b.triggerValues = found ? EditorSchema::defaults(*found) : FieldValues{};
    });
    // A trigger that is now chosen on a binding with no action yet makes the action picker glow as
    // the next step.
    if (!kind.empty() && bindings_[*i].actionKind.empty()) {
        pulseActionPicker();
    }
    triggerEdited(id);
}

// Like setTriggerKind: the action values are reset to the schema defaults for the kind, or emptied
// when the schema has no such kind. Any action-picker glow is switched off.
void EditorState::setActionKind(const std::string& kind, const Uuid& id) {
    const auto i = index(id);
    if (!i || bindings_[*i].actionKind == kind) {
        return;
    }
    const ActionKind* found = services_.schema.action(kind);
    changeBinding(*i, [&](EditableBinding& b) {
        b.actionKind = kind;
        b.actionValues = found ? EditorSchema::defaults(*found) : FieldValues{};
    });
    setHighlightActionPicker(false);
}

void EditorState::setEnabled(bool enabled, const Uuid& id) {
    const auto i = index(id);
    if (isCombined() || !i) {
        return;
    }
    // Disabling, or "enabling" a binding that is already enabled, is applied directly with no
    // checks.
    if (!enabled || bindings_[*i].enabled) {
        changeBinding(*i, [&](EditableBinding& b) { b.enabled = enabled; });
        return;
    }
    EditableBinding enabledCopy = bindings_[*i];
    enabledCopy.enabled = true;
    // The advice is computed for the binding as it would be once enabled. When advice is given,
    // the change waits for the user. The confirm callback looks the id up again, because the list
    // may have changed meanwhile. It does nothing if the binding is gone or the state no longer
    // lives.
    if (auto advice = mouseClickAdvice(enabledCopy)) {
        setMouseAdvice(MouseAdvice{std::move(*advice), "Enable Anyway", whileAlive([id](EditorState& state) {
                                       if (const auto at = state.index(id)) {
                                           state.changeBinding(*at,
                                                               [](EditableBinding& b) { b.enabled = true; });
                                       }
                                   })});
        return;
    }
    changeBinding(*i, [](EditableBinding& b) { b.enabled = true; });
    // Enabling shows a standing system-gesture conflict again, even one shown before.
    std::string warning = currentSystemWarning(bindings_[*i]);
    if (!warning.empty()) {
        // lastSystemWarning_ records the warning shown for this binding id.
        lastSystemWarning_[id] = warning;
        setSystemGestureAlert(std::move(warning));
    }
}

// Turns the trigger picker's highlight on, and a timer turns it off pickerGlowSeconds later. The
// timer step is skipped if the state is gone.
void EditorState::pulseTriggerPicker() {
    setHighlightTriggerPicker(true);
    // Never cancelled: an earlier pulse's step still ends a later glow at its own time.
    later(pickerGlowSeconds, [](EditorState& state) { state.setHighlightTriggerPicker(false); });
}

void EditorState::pulseActionPicker() {
    // Only one picker glows at a time: the action picker's glow ends the trigger picker's.
    setHighlightTriggerPicker(false);
    setHighlightActionPicker(true);
    later(pickerGlowSeconds, [](EditorState& state) { state.setHighlightActionPicker(false); });
}

// A relative "file" value is resolved against the active profile folder. With no file, or a file
// that fails to load, the editor opens an empty definition named after the binding. With
// recordNew, a loaded definition keeps its other fields but loses its keystrokes and its autoNamed
// flag. Each opening gets a fresh context id.
void EditorState::openSequenceEditor(const Uuid& id, bool recordNew) {
    const auto i = index(id);
    if (!i) {
        return;
    }
    const EditableBinding& b = bindings_[*i];
    const std::string file = stringValue(b.triggerValues, "file").value_or("");
    KeySequenceDefinition empty;
    empty.name = b.name;
    std::optional<KeySequenceDefinition> definition;
    if (!file.empty()) {
        const std::filesystem::path path(file);
        auto loaded = KeySequenceDefinition::load(
            path.is_absolute() ? path : services_.paths.activeProfileDir() / path);
        if (loaded) {
            definition = std::move(*loaded);
            if (recordNew) {
                definition->keystrokes.clear();
                definition->autoNamed = false;
            }
        }
    }
    setSequenceEditing(SequenceEditContext{services_.newUuid(), id, file, definition.value_or(empty)});
}

void EditorState::applySequenceFile(const std::string& file, const std::optional<InputDeviceRef>& device,
                                    const Uuid& id) {
    const auto i = index(id);
    if (!i) {
        return;
    }
    // Both caches drop the file, and seqContentVersion is bumped, so labels for this file are read
    // again after it was rewritten.
    seqIdentityCache_.erase(file);
    services_.sequenceLabels.remove(file);
    setSeqContentVersion(seqContentVersion_ + 1);
    changeBinding(*i, [&](EditableBinding& b) {
        b.triggerValues.insert_or_assign("file", file);
        if (device) {
            // Remembered, but the binding keeps firing for any keyboard until the user ties it.
            setMouseDeviceRef(device, b.triggerValues);
            b.triggerValues.insert_or_assign(std::string(DeviceKeys::anyDevice), true);
        }
    });
}

// Tells whether a sequence file is used by any binding other than the one being edited. Paths are
// compared after sequenceFileLocation resolves them against the profile folder, so a relative and
// an absolute name for one file match. Only the current list excludes bindingID. The saved
// snapshot is checked in full, including this binding's saved version. Passthrough bindings are
// checked as stored profile bindings.
bool EditorState::sequenceFileShared(const Uuid& bindingID, const std::string& file) const {
    const std::filesystem::path folder = services_.paths.activeProfileDir();
    const auto location = sequenceFileLocation(file, folder);
    const auto uses = [&](const EditableBinding& b) {
        const auto other = stringValue(b.triggerValues, "file");
        return b.triggerKind == KeySequenceTrigger::type && other && !other->empty() &&
               sequenceFileLocation(*other, folder) == location;
    };
    const auto sharedInList = std::any_of(bindings_.begin(), bindings_.end(), [&](const EditableBinding& b) {
        return b.id != bindingID && uses(b);
    });
    const auto sharedWhenSaved =
        saved_ && std::any_of(saved_->bindings.begin(), saved_->bindings.end(), uses);
    const auto sharedUnedited =
        std::any_of(passthrough_.begin(), passthrough_.end(), [&](const ProfileBinding& stored) {
            const auto* sequence = std::get_if<KeySequenceTrigger>(&stored.trigger.kind);
            return sequence && !sequence->file.empty() &&
                   sequenceFileLocation(sequence->file, folder) == location;
        });
    return sharedInList || sharedWhenSaved || sharedUnedited;
}

// Bundles the profile folder, log and engine reload with two callbacks bound to this state. One is
// the shared-file check for this binding; the other records files the sequence editor creates.
SequenceSaveServices EditorState::sequenceSaveServices(const Uuid& bindingID) {
    return {services_.paths.activeProfileDir(), services_.log, services_.reloadEngine,
            [this, bindingID](const std::string& file) { return sequenceFileShared(bindingID, file); },
            [this](const std::filesystem::path& file) { noteMadeSequenceFile(file); }};
}

// The HUD editor is labelled with the trigger's description, or "trigger" when the schema does not
// know its kind. The action label comes from actionNameOr, with "action" as the fallback.
void EditorState::openHUDEditor(const Uuid& id) {
    const auto i = index(id);
    if (!i) {
        return;
    }
    const EditableBinding& b = bindings_[*i];
    const TriggerKind* trigger = services_.schema.trigger(b.triggerKind);
    setHUDEditing(HUDEditContext{services_.newUuid(), id,
                                 trigger ? trigger->describe(b.triggerValues) : std::string("trigger"),
                                 actionNameOr(b, "action")});
}

void EditorState::openGridEditor(std::optional<std::int64_t> focusZone) {
    setGridEditing(GridEditContext{services_.newUuid(), focusZone});
}

// An id that no longer exists drops the HUD change silently.
void EditorState::applyHUD(HUDConfig hud, const Uuid& id) {
    if (const auto i = index(id)) {
        changeBinding(*i, [&](EditableBinding& b) { b.hud = std::move(hud); });
    }
}

} // namespace fw
