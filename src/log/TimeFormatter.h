#pragma once

#include <chrono>
#include <string>

namespace fw {

// The time stamp of every activity-log line: local wall-clock time as "HH:mm:ss.SSS" (hours 00-23,
// milliseconds truncated), in ASCII digits whatever the locale. Safe from any thread.
std::string timeFormatter(std::chrono::system_clock::time_point time);

} // namespace fw
