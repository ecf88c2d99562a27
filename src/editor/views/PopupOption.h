#pragma once

#include <string>

namespace fw {

// One entry of a chooser's menu.
struct PopupOption {
    std::string value; // what a pick hands back; may be empty, which callers may give a meaning
    std::string label; // the entry's title
    bool disabled = false;
    bool operator==(const PopupOption&) const = default;
};

} // namespace fw
