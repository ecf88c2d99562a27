#include "platform/linux/SyslogSystemLog.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Paths and SQL texts reach the log unchanged; a conversion in them must not be read as a format.
TEST(SyslogSystemLog, WritesLinesWithFormatCharactersVerbatim) {
    SyslogSystemLog log;
    log.write("SQLiteDB: cannot open /tmp/100%s%n%x/profiles.db: unable to open database file");
    SUCCEED();
}

} // namespace
} // namespace fw
