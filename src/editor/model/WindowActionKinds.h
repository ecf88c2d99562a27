#pragma once

#include "editor/model/ActionKind.h"

#include <vector>

namespace fw {

// The action kinds without fields and those that move or resize windows and the pointer (the schema puts
// them in menu order).
std::vector<ActionKind> windowActionKinds();

// Move window to the next (false) or previous (true) grid zone.
ActionKind adjacentZoneSpec(bool previous);

} // namespace fw
