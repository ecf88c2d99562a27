/*
 * Tests createPrivateFile, which creates a file, or empties an existing one, so that only its
 * owner may read and write it. It returns a descriptor owner reached through get(), or an error
 * text. Even a file that had mode 0644 ends up at 0600. A symbolic link, a folder, a path under a
 * missing folder and a FIFO are all refused, and a link's target keeps its contents.
 */
#include "base/PrivateFile.h"

#include "base/FileIo.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

using testing::HasSubstr;

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    // The mask 07777 keeps the setuid, setgid and sticky bits so any of them would spoil the 0600
    // comparison; 0 stands for a failed stat.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(PrivateFileTest, ANewOrExistingFileIsEmptiedAndOnlyItsOwnerMayReadIt) {
    TemporaryFolder folder;
    const auto fresh = folder / "fresh.log";
    auto created = createPrivateFile(fresh);
    ASSERT_TRUE(created) << created.error();
    EXPECT_EQ(modeOf(fresh), 0600u);
    // writeAll returns 0 once every byte is written.
    EXPECT_EQ(writeAll(created->get(), "typed"), 0);
    EXPECT_EQ(readFile(fresh).value(), "typed");

    const auto old = folder.put("old.log", "earlier run");
    ::chmod(old.c_str(), 0644);
    ASSERT_TRUE(createPrivateFile(old));
    EXPECT_EQ(readFile(old).value(), "");
    EXPECT_EQ(modeOf(old), 0600u);
}

TEST(PrivateFileTest, ALinkAFolderOrAMissingFolderIsRefused) {
    TemporaryFolder folder;
    const auto target = folder.put("target", "keep");
    std::filesystem::create_symlink(target, folder / "link.log");
    auto linked = createPrivateFile(folder / "link.log");
    ASSERT_FALSE(linked);
    EXPECT_THAT(linked.error(), HasSubstr("cannot create " + (folder / "link.log").string()));
    // The target keeps its text, so nothing was created or truncated through the link.
    EXPECT_EQ(readFile(target).value(), "keep");

    std::filesystem::create_directory(folder / "dir");
    EXPECT_FALSE(createPrivateFile(folder / "dir"));
    EXPECT_FALSE(createPrivateFile(folder / "missing" / "x.log"));
}

TEST(PrivateFileTest, AFifoIsRefusedWithoutBlocking) {
    TemporaryFolder folder;
    const auto fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO to write can wait for a reader, so this call returning at all is part of the
    // check.
    const auto opened = createPrivateFile(fifo);
    ASSERT_FALSE(opened);
}

} // namespace
} // namespace fw
