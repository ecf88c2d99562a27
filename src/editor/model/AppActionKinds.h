#pragma once

#include "editor/model/ActionKind.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The action kinds for apps, keys, media, menus, files and scripts (the schema puts them in menu order).
std::vector<ActionKind> appActionKinds();

// The last component of a path, trailing slashes ignored: "/Applications/Calculator.app/" → "Calculator.app".
std::string lastPathComponent(std::string_view path);

} // namespace fw
