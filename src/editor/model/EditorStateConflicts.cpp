// The editor state's trigger conflicts, cross-profile notes, system-gesture warnings and bindings table.
#include "editor/model/DeviceValues.h"
#include "editor/model/EditorSchema.h"
#include "editor/model/EditorState.h"
#include "profiles/ConfigPaths.h"
#include "profiles/ProfileStore.h"

#include <algorithm>

namespace fw {
namespace {

// Shared by conflict(), row() and tableModel(), so the detail text and every list row word a
// duplicate trigger the same way; otherName is the other binding's action name or the fallback its
// caller passes.
std::string duplicateTriggerText(const std::string& otherName) {
    return "This trigger is already used by “" + otherName + "” — change or disable one of them.";
}

} // namespace

// Empty for an incomplete trigger or a kind the schema does not know: such a trigger never collides.
std::string EditorState::triggerIdentity(const EditableBinding& binding) const {
    // Worked out afresh from the binding as passed, so it suits a copy under edit; listedIdentity
    // caches the same value for bindings of the list.
    const TriggerKind* kind = services_.schema.trigger(binding.triggerKind);
    return kind ? kind->identity(binding.triggerValues) : std::string();
}

// An empty string means no warning, whether the trigger kind is unknown, no systemGestureConflict
// service is set, or the service finds nothing; triggerEdited compares these strings, so all three
// causes count as the same state.
std::string EditorState::currentSystemWarning(const EditableBinding& binding) const {
    const TriggerKind* kind = services_.schema.trigger(binding.triggerKind);
    if (!kind || !services_.systemGestureConflict) {
        return {};
    }
    return services_.systemGestureConflict(kind->fromValues(binding.triggerValues)).value_or("");
}

// Records the baseline without alerting, so a later triggerEdited alerts only for a warning that
// differs from it; an id not in the list records nothing.
void EditorState::seedSystemWarning(const Uuid& id) {
    if (const EditableBinding* b = binding(id)) {
        lastSystemWarning_[id] = currentSystemWarning(*b);
    }
}

void EditorState::triggerEdited(const Uuid& id) {
    const EditableBinding* b = binding(id);
    if (!b) {
        return;
    }
    std::string warning = currentSystemWarning(*b);
    const auto last = lastSystemWarning_.find(id);
    // Seen means the same text was recorded last time: a warning "X" seeded, then edited to "X"
    // again, stays quiet, while seeded "" then edited to "X" alerts once.
    const bool seen = last != lastSystemWarning_.end() && last->second == warning;
    // Stored before the enabled check, so a disabled binding's warning becomes the new baseline.
    lastSystemWarning_[id] = warning;
    // A disabled binding only remembers the warning; enabling it alerts.
    if (!seen && !warning.empty() && b->enabled) {
        setSystemGestureAlert(std::move(warning));
    }
}

// The reference points into identities_, an unordered_map, so it survives rehashing but not the
// erasing of its entry when that binding changes; callers must not hold it across a change of the
// list.
const std::string& EditorState::listedIdentity(const EditableBinding& binding) const {
    auto found = identities_.find(binding.id);
    if (found == identities_.end()) {
        found = identities_.emplace(binding.id, triggerIdentity(binding)).first;
    }
    return found->second;
}

// The edited binding counts too, and an empty identity never matches, even when the argument
// itself is empty.
bool EditorState::identityInUse(std::string_view identity) const {
    return std::any_of(bindings_.begin(), bindings_.end(), [&](const EditableBinding& b) {
        if (!b.enabled) {
            return false;
        }
        const std::string& own = listedIdentity(b);
        return !own.empty() && own == identity;
    });
}

// Ids come in list order, and a binding whose identity equals both a and b is added once.
std::vector<Uuid> EditorState::identityUsers(const std::string& a, const std::string& b) const {
    std::vector<Uuid> users;
    for (const auto& listed : bindings_) {
        if (!listed.enabled) {
            continue;
        }
        const std::string& own = listedIdentity(listed);
        if (!own.empty() && (own == a || own == b)) {
            users.push_back(listed.id);
        }
    }
    return users;
}

// Returns the first enabled match in list order other than excluding: with A, B and C sharing a
// trigger, owner(identity, C) gives A.
const EditableBinding* EditorState::owner(std::string_view identity, const Uuid& excluding) const {
    for (const auto& b : bindings_) {
        if (b.id == excluding || !b.enabled) {
            continue;
        }
        const std::string& own = listedIdentity(b);
        if (!own.empty() && own == identity) {
            return &b;
        }
    }
    return nullptr;
}

std::string EditorState::actionNameOr(const EditableBinding& binding, std::string_view fallback) const {
    const ActionKind* action = services_.schema.action(binding.actionKind);
    return action ? action->name : std::string(fallback);
}

// Judges the binding by its own current values through triggerIdentity, but compares them against
// the cached identities of the list.
std::optional<std::string> EditorState::conflict(const EditableBinding& binding) const {
    if (!binding.enabled) {
        return std::nullopt;
    }
    const std::string identity = triggerIdentity(binding);
    if (identity.empty()) {
        return std::nullopt;
    }
    const EditableBinding* other = owner(identity, binding.id);
    // A binding still without an action says nothing here; the list row names it "another binding".
    if (!other || !services_.schema.action(other->actionKind)) {
        return std::nullopt;
    }
    // The empty fallback is never used: the check above ensures the other binding has a known
    // action.
    return duplicateTriggerText(actionNameOr(*other, ""));
}

// Tries one option on a copy of the trigger values, leaving the binding untouched, and returns
// just the other binding's name rather than the full sentence; unlike conflict(), an owner without
// an action is still named, as "another binding".
std::optional<std::string> EditorState::optionConflict(const EditableBinding& binding,
                                                       std::string_view fieldKey,
                                                       const std::string& option) const {
    const TriggerKind* kind = services_.schema.trigger(binding.triggerKind);
    if (!binding.enabled || !kind) {
        return std::nullopt;
    }
    FieldValues values = binding.triggerValues;
    values.insert_or_assign(std::string(fieldKey), option);
    const std::string identity = kind->identity(values);
    if (identity.empty()) {
        return std::nullopt;
    }
    const EditableBinding* other = owner(identity, binding.id);
    if (!other) {
        return std::nullopt;
    }
    return actionNameOr(*other, "another binding");
}

// For a key sequence the identity comes from the file's contents with no keyboard scope, cached by
// file name in seqIdentityCache_ for later rows and notes; other triggers use their plain
// identity.
std::optional<std::string> EditorState::crossIdentity(const EditableBinding& binding) {
    const std::string identity = triggerIdentity(binding);
    if (identity.empty()) {
        return std::nullopt;
    }
    const auto file = stringValue(binding.triggerValues, "file");
    if (binding.triggerKind != "keySequence" || !file || file->empty()) {
        return identity;
    }
    auto cached = seqIdentityCache_.find(*file);
    if (cached == seqIdentityCache_.end()) {
        const TriggerSpec unscoped{KeySequenceTrigger{*file, std::nullopt}};
        // Through the store, which has the file decoded already when it is unchanged since its last load.
        cached = seqIdentityCache_
                     .emplace(*file, services_.store.identity(unscoped, services_.paths.activeProfileDir()))
                     .first;
    }
    // The merge keys a sequence tied to one keyboard by that keyboard too, so the note must as well.
    return cached->second + scopeIdentitySuffix(binding.triggerValues);
}

// Reads the store's trigger index of saved profiles and drops the entries of the current profile;
// non-const because crossIdentity may fill seqIdentityCache_.
std::optional<EditorState::CrossProfileNote> EditorState::crossProfileNote(const EditableBinding& binding) {
    if (isCombined() || !binding.enabled) {
        return std::nullopt;
    }
    const auto identity = crossIdentity(binding);
    if (!identity) {
        return std::nullopt;
    }
    const auto index = services_.store.triggerIndex();
    const auto found = index->find(*identity);
    if (found == index->end()) {
        return std::nullopt;
    }
    std::vector<ProfileStore::IndexEntry> others;
    for (const auto& entry : found->second) {
        if (!currentProfileID_ || entry.profileID != *currentProfileID_) {
            others.push_back(entry);
        }
    }
    if (others.empty()) {
        return std::nullopt;
    }
    std::string names;
    for (const auto& entry : others) {
        names += (names.empty() ? "“" : ", “") + entry.profileName + "”";
    }
    // When currentProfileID_ is none or not in profileList_, the profile is treated as disabled
    // and the first message is given.
    const auto current = std::find_if(profileList_.begin(), profileList_.end(), [&](const ProfileInfo& info) {
        return currentProfileID_ && info.id == *currentProfileID_;
    });
    if (current == profileList_.end() || !current->enabled) {
        return CrossProfileNote{"Also defined in " + names + " — this profile is disabled, so theirs runs.",
                                false};
    }
    // A lower position is higher in the list, and others.front() is the one compared: current at
    // 2, first other at 0 gives 2 >= 0, overridden; current at 0, other at 3 wins. Only that first
    // other is named when overridden.
    if (current->position >= others.front().position) {
        return CrossProfileNote{"Overridden by “" + others.front().profileName +
                                    "” (higher in the profile list) — its action runs instead.",
                                true};
    }
    return CrossProfileNote{
        "Also defined in " + names + " — this profile is higher in the list, so this action wins.", false};
}

// Counts the whole list, ignoring the current filter and whether a binding is enabled; a binding
// adds one under every filter that includes it, so the counts need not add up to the list size.
std::map<DeviceFilter, std::size_t> EditorState::filterCounts() const {
    std::map<DeviceFilter, std::size_t> counts;
    for (const auto& b : bindings_) {
        for (const auto filter : allCases<DeviceFilter>()) {
            if (includes(filter, b)) {
                ++counts[filter];
            }
        }
    }
    return counts;
}

// Non-const because crossProfileNote may fill the sequence-identity cache.
EditorState::RowModel EditorState::rowModel(const EditableBinding& b,
                                            const std::optional<std::string>& conflictText) {
    const TriggerKind* trigger = services_.schema.trigger(b.triggerKind);
    const ActionKind* action = services_.schema.action(b.actionKind);
    RowModel row{
        .id = b.id,
        .enabled = b.enabled,
        .name = b.name,
        .devicePill = std::nullopt,
        .triggerText = trigger ? std::optional(trigger->describe(b.triggerValues)) : std::nullopt,
        .actionName = action ? std::optional(action->name) : std::nullopt,
        .actionText = action ? std::optional(action->describe(b.actionValues)) : std::nullopt,
        .notes = b.notes,
        .sourceProfile = b.sourceProfile,
        .conflict = conflictText,
        .crossProfile = std::nullopt,
        .overridden = false,
        .selected = selection_ == b.id,
    };
    // The pill is set only for a known trigger kind; any key other than the three named shows
    // "Keyboard".
    if (trigger) {
        const auto key = b.deviceFilterKey();
        row.devicePill = key == "mouse"        ? "Mouse"
                         : key == "magicMouse" ? "Magic Mouse"
                         : key == "trackpad"   ? "Trackpad"
                                               : "Keyboard";
    }
    if (auto note = crossProfileNote(b)) {
        row.crossProfile = std::move(note->text);
        row.overridden = note->overridden;
    }
    return row;
}

// Finds the conflict through owner, the first other enabled user in list order, which is the same
// binding tableModel names, so one row read alone matches the full table.
std::optional<EditorState::RowModel> EditorState::row(const Uuid& id) {
    const EditableBinding* b = binding(id);
    if (!b || !includes(filter_, *b)) {
        return std::nullopt;
    }
    std::optional<std::string> conflictText;
    if (b->enabled && !listedIdentity(*b).empty()) {
        if (const EditableBinding* other = owner(listedIdentity(*b), id)) {
            conflictText = duplicateTriggerText(actionNameOr(*other, "another binding"));
        }
    }
    return rowModel(*b, conflictText);
}

// Groups all enabled bindings by identity first, so each row finds its rivals with one lookup
// instead of scanning the list again through owner.
EditorState::TableModel EditorState::tableModel() {
    // Enabled bindings by trigger identity, each with the name the conflict mark gives it.
    std::map<std::string, std::vector<std::pair<Uuid, std::string>>> users;
    for (const auto& b : bindings_) {
        const std::string& identity = b.enabled ? listedIdentity(b) : std::string();
        if (!identity.empty()) {
            // Grouping runs over the whole list, not only what the filter shows, so a row still
            // shows a conflict with a hidden binding.
            users[identity].emplace_back(b.id, actionNameOr(b, "another binding"));
        }
    }
    // Counts come from the whole list, whatever filter_ is.
    TableModel model{.rows = {}, .counts = filterCounts()};
    model.rows.reserve(bindings_.size());
    for (const auto& b : bindings_) {
        if (!includes(filter_, b)) {
            continue;
        }
        std::optional<std::string> conflictText;
        const std::string identity = b.enabled ? listedIdentity(b) : std::string();
        // A conflict needs two or more users; the name is the first other one in list order: with
        // A, B and C sharing a trigger, A's row names B, and B's and C's name A.
        if (const auto found = users.find(identity);
            !identity.empty() && found != users.end() && found->second.size() >= 2) {
            const auto other = std::find_if(found->second.begin(), found->second.end(),
                                            [&](const auto& user) { return user.first != b.id; });
            conflictText = duplicateTriggerText(other->second);
        }
        model.rows.push_back(rowModel(b, conflictText));
    }
    return model;
}

} // namespace fw
