/*
 * Checks that ensurePrivateFolder creates a missing folder, or narrows an existing open one, to
 * owner-only permissions, and that it refuses a symbolic link, a plain file and a folder owned by
 * someone else. It also checks that peerIsThisUser accepts the far end of a socket pair made by
 * this process and rejects an invalid descriptor.
 */
#include "base/PrivateFolder.h"

#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fw {
namespace {

namespace fs = std::filesystem;

TEST(PrivateFolderTest, MakesOrTightensTheFolderForTheUserAlone) {
    const TemporaryFolder temp;
    ASSERT_TRUE(ensurePrivateFolder(temp / "new"));
    EXPECT_EQ(fs::status(temp / "new").permissions(), fs::perms::owner_all);

    fs::create_directory(temp / "open");
    fs::permissions(temp / "open", fs::perms::all);
    ASSERT_TRUE(ensurePrivateFolder(temp / "open"));
    EXPECT_EQ(fs::status(temp / "open").permissions(), fs::perms::owner_all);
}

TEST(PrivateFolderTest, RefusesALinkAFileAndAnotherUsersFolder) {
    const TemporaryFolder temp;
    fs::create_directory(temp / "elsewhere");
    fs::permissions(temp / "elsewhere", fs::perms::all);
    // The link points at a world-open folder, so following it would tighten that target. The test
    // checks that the target's permissions are left exactly as they were.
    fs::create_directory_symlink(temp / "elsewhere", temp / "link");
    const auto link = ensurePrivateFolder(temp / "link");
    ASSERT_FALSE(link);
    EXPECT_THAT(link.error(), testing::HasSubstr("symbolic link"));
    EXPECT_EQ(fs::status(temp / "elsewhere").permissions(), fs::perms::all) << "not changed through the link";

    temp.put("file", "");
    EXPECT_FALSE(ensurePrivateFolder(temp / "file"));

    // Handing the folder to another owner with chown needs root, so the last case is skipped for
    // any other user.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    fs::create_directory(temp / "theirs");
    ASSERT_EQ(::chown((temp / "theirs").c_str(), 65534, 65534), 0);
    const auto theirs = ensurePrivateFolder(temp / "theirs");
    ASSERT_FALSE(theirs);
    EXPECT_THAT(theirs.error(), testing::HasSubstr("belongs to another user"));
}

TEST(PrivateFolderTest, APeerOfThisProcessIsThisUserAndANonSocketIsNot) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    EXPECT_TRUE(peerIsThisUser(ends[0]));
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_FALSE(peerIsThisUser(-1));
}

} // namespace
} // namespace fw
