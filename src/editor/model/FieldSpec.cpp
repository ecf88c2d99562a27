/*
 * Builds field specifications that start with no default text and no visibility test, and wraps a
 * fixed text as a default-text callback that ignores the values it is given.
 */
#include "editor/model/FieldSpec.h"

namespace fw {

FieldSpec fieldSpec(std::string key, std::string label, std::string help, FieldKind kind, bool optional,
                    bool advanced) {
    return FieldSpec{.key = std::move(key),
                     .label = std::move(label),
                     .help = std::move(help),
                     .kind = std::move(kind),
                     .optional = optional,
                     .advanced = advanced,
                     .defaultText = {},
                     .showWhen = {}};
}

std::function<std::string(const FieldValues&)> fixedDefault(std::string text) {
    // The text is moved into the lambda's capture once, and each call returns a copy of that same
    // string.
    return [text = std::move(text)](const FieldValues&) { return text; };
}

} // namespace fw
