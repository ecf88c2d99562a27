/*
 * Checks readFile. It returns the bytes exactly, and on failure a message naming the path and the
 * reason.
 */
#include "base/FileIo.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fw {
namespace {

TEST(FileIo, ReadsEveryByte) {
    TemporaryFolder folder;
    static constexpr char raw[] = "line\n\0\xff\xfe end";
    // sizeof counts the terminating NUL, so one byte is taken off. The inner NUL and the high
    // bytes must survive.
    const std::string bytes(raw, sizeof raw - 1);
    auto read = readFile(folder.put("f.bin", bytes));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, bytes);
    EXPECT_EQ(readFile(folder.put("empty", "")), std::string());
}

TEST(FileIo, FailuresNameThePathAndTheReason) {
    TemporaryFolder folder;
    const auto missing = folder / "missing.json";
    const auto pipe = folder / "pipe";
    // A named pipe, which exists but is not a regular file.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        std::string reason;
    };
    const Case cases[] = {
        {missing, "No such file or directory"},
        {folder.path(), "Is a directory"},
        {pipe, "not a regular file"}, // refused without waiting for a writer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto read = readFile(c.path);
        ASSERT_FALSE(read);
        // Every failure has the same form: "cannot read", the path, a colon and the reason.
        EXPECT_EQ(read.error(), "cannot read " + c.path.string() + ": " + c.reason);
    }
}

} // namespace
} // namespace fw
