#pragma once

#include <string>
#include <string_view>

namespace fw {

// Text that came from a file or a folder name, fit for one log line: control characters are written as
// escapes, so a name cannot split a line or forge the next one.
std::string escapedForLog(std::string_view text);

} // namespace fw
