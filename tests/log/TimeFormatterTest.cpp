/*
 * Checks that timeFormatter writes a local time as zero-padded hours, minutes, seconds and
 * milliseconds, dropping any finer digits instead of rounding.
 */
#include "log/TimeFormatter.h"

#include "support/LocalTime.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace std::chrono;

TEST(TimeFormatter, WritesHoursMinutesSecondsAndMilliseconds) {
    struct Case {
        system_clock::time_point time;
        const char* text;
    };
    // 40,900 microseconds is 40.9 ms and prints as 040, the same truncation that keeps 999,999
    // microseconds from rolling over to the next second.
    const Case cases[] = {
        {localTimeToday(14, 3, 7, milliseconds(512)), "14:03:07.512"},
        {localTimeToday(0, 0, 0, milliseconds(0)), "00:00:00.000"},
        {localTimeToday(23, 59, 59, microseconds(999'999)), "23:59:59.999"}, // truncated, never rounded up
        {localTimeToday(9, 5, 1, microseconds(40'900)), "09:05:01.040"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(timeFormatter(c.time), c.text);
    }
}

} // namespace
} // namespace fw
