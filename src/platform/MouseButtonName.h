#pragma once

#include <cstdint>
#include <string>

namespace fw {

// The program's mouse buttons (0 left, 1 right, 2 middle) as the editor and the log name them: "Left button",
// "Right button", "Middle button", else "Button " + the number.
std::string mouseButtonName(std::int64_t button);

} // namespace fw
