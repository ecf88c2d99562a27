#pragma once

#include "editor/model/FieldKind.h"
#include "editor/model/FieldValue.h"

#include <functional>
#include <string>
#include <string_view>

namespace fw {

// Answers whether an enabled binding of the list being edited has the given trigger identity.
using IdentityInUse = std::function<bool(std::string_view identity)>;

// One field of a kind, in display order. Hiding a field (showWhen) or leaving it to advanced mode changes
// only what is shown: its value stays in the dictionary and is still converted.
struct FieldSpec {
    std::string key; // unique within the kind
    std::string label;
    std::string help;
    FieldKind kind;
    bool optional = false; // absent means the default applies
    bool advanced = false; // shown only in advanced mode
    // What applies while an optional field is empty; the views show it with the empty control.
    std::function<std::string(const FieldValues&)> defaultText;
    // Absent: always shown.
    std::function<bool(const FieldValues&, const IdentityInUse&)> showWhen;

    bool isShown(const FieldValues& values, const IdentityInUse& inUse) const {
        return !showWhen || showWhen(values, inUse);
    }
};

// A field without a default text, shown whatever the values.
FieldSpec fieldSpec(std::string key, std::string label, std::string help, FieldKind kind,
                    bool optional = false, bool advanced = false);

// A defaultText that names the same default whatever the values.
std::function<std::string(const FieldValues&)> fixedDefault(std::string text);

} // namespace fw
