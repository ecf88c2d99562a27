/*
 * Builds a field-less action kind for one fixed stored action. describe always returns the given
 * sentence and identity is empty. toValues gives empty values only for actions that `matches`
 * accepts. fromValues ignores its input and returns a copy of `make`.
 */
#include "editor/model/ActionKind.h"

namespace fw {

ActionKind simpleAction(std::string id, std::string name, std::string help, std::string sentence,
                        std::function<bool(const ActionSpec&)> matches, ActionSpec make) {
    return ActionKind{
        .id = std::move(id),
        .name = std::move(name),
        .help = std::move(help),
        .fields = {},
        .hasVideo = false,
        .describe = [sentence = std::move(sentence)](const FieldValues&) { return sentence; },
        .identity = [](const FieldValues&) { return std::string(); },
        .toValues = [matches = std::move(matches)](const ActionSpec& action) -> std::optional<FieldValues> {
            return matches(action) ? std::optional(FieldValues{}) : std::nullopt;
        },
        .fromValues = [make = std::move(make)](const FieldValues&) { return make; },
    };
}

} // namespace fw
