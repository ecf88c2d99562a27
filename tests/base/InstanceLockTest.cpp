/*
 * Tests the lock that lets only one holder use a lock file at a time. The holder writes its
 * process id and a newline into a file that only its owner may read and write. A second lock on
 * the same path sees the lock as held by another and reports the id read from the file. Once the
 * holding object is destroyed, the path can be locked again. A symbolic link or a missing folder
 * gives the unavailable state and leaves any link target untouched.
 */
#include "base/InstanceLock.h"

#include "base/FileIo.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

using testing::HasSubstr;

TEST(InstanceLockTest, OneHolderAtATimeAndTheLockEndsWithItsHolder) {
    TemporaryFolder folder;
    const auto file = folder / "instance.lock";
    {
        InstanceLock first(file);
        ASSERT_EQ(first.state(), InstanceLock::State::held);
        EXPECT_EQ(readFile(file).value(), std::to_string(::getpid()) + "\n");
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // Only the permission bits are kept, so the file type bits do not spoil the 0600
        // comparison.
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        // Even a second object in the same process is refused, and holder() reports this process's
        // id from the file.
        InstanceLock second(file);
        EXPECT_EQ(second.state(), InstanceLock::State::heldByAnother);
        EXPECT_EQ(second.holder(), ::getpid());
    }
    // Both earlier objects were destroyed at the closing brace, so a fresh lock being held shows
    // that destruction released the file.
    EXPECT_EQ(InstanceLock(file).state(), InstanceLock::State::held);
}

TEST(InstanceLockTest, ALinkOrAMissingFolderMakesTheLockUnavailable) {
    TemporaryFolder folder;
    const auto target = folder.put("elsewhere", "keep me");
    std::filesystem::create_symlink(target, folder / "instance.lock");
    InstanceLock linked(folder / "instance.lock");
    EXPECT_EQ(linked.state(), InstanceLock::State::unavailable);
    EXPECT_THAT(linked.problem(), HasSubstr("cannot open"));
    // The target still holds its text, so the failed lock wrote nothing through the link.
    EXPECT_EQ(readFile(target).value(), "keep me");

    EXPECT_EQ(InstanceLock(folder / "missing" / "instance.lock").state(), InstanceLock::State::unavailable);
}

} // namespace
} // namespace fw
