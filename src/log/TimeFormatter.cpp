/*
 * Formats a time point as local hours, minutes, seconds and milliseconds, using localtime_r, with
 * fixed-width zero-padded fields.
 */
#include "log/TimeFormatter.h"

#include <ctime>
#include <fmt/format.h>

namespace fw {

std::string timeFormatter(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(time);
    // Flooring before the subtraction keeps millis in 0 to 999, even for times before the epoch.
    const auto millis = duration_cast<milliseconds>(time - seconds).count();
    const std::time_t whole = system_clock::to_time_t(seconds);
    std::tm local{};
    localtime_r(&whole, &local);
    return fmt::format("{:02}:{:02}:{:02}.{:03}", local.tm_hour, local.tm_min, local.tm_sec, millis);
}

} // namespace fw
