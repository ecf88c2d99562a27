#pragma once

#include "editor/model/KindSpec.h"
#include "profiles/ActionSpec.h"

#include <functional>
#include <string>

namespace fw {

using ActionKind = KindSpec<ActionSpec>;

// A kind without fields that stands for one fixed stored action: its values are always empty.
ActionKind simpleAction(std::string id, std::string name, std::string help, std::string sentence,
                        std::function<bool(const ActionSpec&)> matches, ActionSpec make);

// toValues for the stored case Action (and only those that `accepts`), with what the kind writes of it.
template <class Action>
std::function<std::optional<FieldValues>(const ActionSpec&)>
actionToValues(std::function<void(const Action&, FieldValues&)> write,
               std::function<bool(const Action&)> accepts = {}) {
    return [write = std::move(write),
            accepts = std::move(accepts)](const ActionSpec& spec) -> std::optional<FieldValues> {
        const Action* action = std::get_if<Action>(&spec.kind);
        if (!action || (accepts && !accepts(*action))) {
            return std::nullopt;
        }
        FieldValues values;
        write(*action, values);
        return values;
    };
}

} // namespace fw
