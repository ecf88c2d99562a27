#pragma once

#include "editor/model/TriggerKind.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace fw {

class SchemaServices;

// Key press, Key sequence and Regular Mouse Click, in menu order.
std::vector<TriggerKind> keyAndMouseTriggerKinds(SchemaServices& services);

// A click count as the "clicks" field stores it: an optional sign and decimal digits within 64 bits; none
// for anything else.
std::optional<std::int64_t> clickCount(std::string_view text);

} // namespace fw
