/*
 * Builds what an enumeration chooser shows from the field, its options and the current values, and
 * turns a picked entry back into a stored value. markReason gives each option its reason for being
 * marked: a conflict with another binding first, then the option's own enabling rule.
 */
#include "editor/views/EnumMenu.h"

#include "editor/views/FieldConversions.h"

namespace fw {

namespace {

std::optional<std::string> markReason(const EnumOption& option, const FieldSpec& field,
                                      const FieldValues& values, const OptionConflict& conflict) {
    // Without a conflict function, nothing conflicts.
    if (const auto user = conflict ? conflict(field.key, option.value) : std::nullopt) {
        return "in use by " + *user;
    }
    if (!option.isEnabled(values)) {
        return option.disabledReason.value_or("unavailable");
    }
    return std::nullopt;
}

} // namespace

EnumMenu EnumMenu::make(const FieldSpec& field, const std::vector<EnumOption>& options,
                        const FieldValues& values, const OptionConflict& conflict) {
    const std::optional<std::string> current = stringValue(values, field.key);
    EnumMenu menu;
    menu.title = FieldConversions::defaultLabel(field, values);
    if (field.optional) {
        // An optional field leads with the default entry, labelled with the default title.
        menu.entries.push_back({defaultSentinel, menu.title, false});
    }
    bool titled = false;
    for (const EnumOption& option : options) {
        const bool isCurrent = option.value == current;
        // If several options carry the current value, only the first one names the title.
        if (isCurrent && !titled) {
            menu.title = option.label;
            titled = true;
        }
        const auto reason = markReason(option, field, values, conflict);
        if (reason) {
            // The current value keeps its reason text but is not flagged, so it can stay checked
            // and chosen.
            menu.entries.push_back({option.value, option.label + "  — " + *reason, !isCurrent});
        } else {
            menu.entries.push_back({option.value, option.label, false});
        }
    }
    // A stored value that matches no option still stays selected. With no stored value, an
    // optional field checks its default entry and a mandatory field checks nothing.
    menu.selected = current ? current : field.optional ? std::optional(defaultSentinel) : std::nullopt;
    return menu;
}

void EnumMenu::pick(FieldValues& values, const FieldSpec& field, const std::string& value) {
    // The sentinel removes the key.
    setOrRemove(values, field.key, value == defaultSentinel ? std::nullopt : std::optional(value));
}

} // namespace fw
