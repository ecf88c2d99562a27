#pragma once

#include <chrono>
#include <ctime>

namespace fw {

// The wall-clock time of today's hour:minute:second in the local time zone, plus extra: a moment whose log
// time stamp a test knows in advance.
inline std::chrono::system_clock::time_point localTimeToday(int hour, int minute, int second,
                                                            std::chrono::microseconds extra) {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&parts)) + extra;
}

} // namespace fw
