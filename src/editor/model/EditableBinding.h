#pragma once

#include "base/EnumStrings.h"
#include "base/Uuid.h"
#include "editor/model/FieldValue.h"
#include "editor/model/SharedRecord.h"
#include "profiles/HUDConfig.h"
#include "profiles/ProfileBinding.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

class EditorSchema;

// One binding as the editor edits it: each half a kind id and field values, so one set of field controls
// edits every kind. An empty or unknown kind id stands for a half not chosen yet.
struct EditableBinding {
    Uuid id; // the row's identity in the editor; new when a load reads it changed or elsewhere; never stored
    bool enabled = true;
    std::string name;
    std::string notes;
    std::optional<HUDConfig> hud; // exactly as stored
    std::string triggerKind;
    FieldValues triggerValues;
    std::string actionKind;
    FieldValues actionValues;
    std::optional<std::string> sourceProfile; // the profile a row of the combined view comes from
    // The record this binding was read from: written back unchanged while the binding still reads as it, so
    // that a save never rewrites, or drops, a binding the user did not touch. Shared with the profile as
    // read, so that a copy of the list copies no stored record.
    SharedRecord<ProfileBinding> loaded;

    // Compares every field, the id too: the editor's test for unsaved changes relies on it.
    bool operator==(const EditableBinding&) const = default;

    // The editor's form of a stored binding, under the given id; none when no trigger kind accepts its
    // trigger (the editor then keeps it as it is).
    static std::optional<EditableBinding> from(const ProfileBinding& binding, const EditorSchema& schema,
                                               Uuid id);
    // The same for a record shared with the profile it was read from, which the binding keeps without a copy.
    static std::optional<EditableBinding> from(std::shared_ptr<const ProfileBinding> binding,
                                               const EditorSchema& schema, Uuid id);

    // The stored form; none while a kind is not chosen or the values lack what the kind cannot do without.
    std::optional<ProfileBinding> toBinding(const EditorSchema& schema) const;

    // What a save writes: the record it was read from while nothing was changed, else toBinding().
    std::optional<ProfileBinding> toSaved(const EditorSchema& schema) const;

    // Switching the message on keeps its settings, or starts one titled with the binding's or the action's
    // name; switching off keeps the settings and marks them disabled.
    void setHUDEnabled(bool on, const EditorSchema& schema);

    // "mouse", "trackpad", "magicMouse" or "keyboard": the device filter the row falls under. Empty while no
    // trigger is chosen: a binding that names no input yet shows only under "All".
    std::string deviceFilterKey() const;
};

// The device filter of the bindings list.
enum class DeviceFilter { all, trackpad, magicMouse, mouse, keyboard };

template <> struct EnumStrings<DeviceFilter> {
    static constexpr std::array<std::string_view, 5> names{"all", "trackpad", "magicMouse", "mouse",
                                                           "keyboard"};
};

bool includes(DeviceFilter filter, const EditableBinding& binding);

} // namespace fw
