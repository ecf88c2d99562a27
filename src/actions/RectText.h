#pragma once

#include "platform/Geometry.h"

#include <string>

namespace fw {

// A rectangle in its default text form, as the standard-output traces write it: "(0.0, 25.0, 1440.0, 875.0)",
// every number with at least one fractional digit.
std::string rectText(const Rect& rect);

} // namespace fw
