#pragma once

#include <string>

namespace fw {

// One entry of a chooser's menu, or the line that sets a group of entries apart.
struct PopupOption {
    std::string value; // what a pick hands back; may be empty, which callers may give a meaning
    std::string label; // the entry's title
    bool disabled = false;
    bool separator = false; // a line, never chosen: value and label are unused
    bool operator==(const PopupOption&) const = default;

    static PopupOption line() { return {.value = {}, .label = {}, .disabled = true, .separator = true}; }
};

} // namespace fw
