#pragma once

#include "editor/model/TriggerKind.h"

#include <functional>
#include <optional>

namespace fw {

// The nine touch trigger kinds, in menu order. `globalLongTouchMs` answers the stored global Long Touch time
// for the hold field's default text.
std::vector<TriggerKind> touchTriggerKinds(std::function<std::optional<double>()> globalLongTouchMs);

// Click (false) or Force Click (true): one stored case told apart by its force flag.
TriggerKind clickSpec(bool force);
// Pinch (false) or Pinch Out (true).
TriggerKind pinchSpec(bool out);

} // namespace fw
