#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The menu titles of a menu path, from the menu bar down to the item: the path split at every occurrence
// of the separator (literal text; ">" when empty), each piece trimmed of white space and line breaks,
// empty pieces dropped. The action's name, the action entry and the menu-bar actuator all split this way.
std::vector<std::string> menuPathSegments(std::string_view path, std::string_view separator);

} // namespace fw
