#pragma once

#include "editor/model/FieldSpec.h"
#include "editor/views/PopupOption.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// Names another binding that already uses the trigger this option would give, or none.
using OptionConflict =
    std::function<std::optional<std::string>(const std::string& fieldKey, const std::string& option)>;

// What an enumeration field's chooser shows: its entries, its title and the checked value. Options another
// binding already uses, or that the other values rule out, are marked with the reason and cannot be chosen,
// unless they are the current value.
struct EnumMenu {
    std::vector<PopupOption> entries;
    std::string title;
    std::optional<std::string> selected;

    static EnumMenu make(const FieldSpec& field, const std::vector<EnumOption>& options,
                         const FieldValues& values, const OptionConflict& conflict);
    // The default entry removes the key; any other stores its value.
    static void pick(FieldValues& values, const FieldSpec& field, const std::string& value);
};

} // namespace fw
