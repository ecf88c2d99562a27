/*
 * Checks writeFileAtomically, which replaces a file as a whole, and the clean-up of the temporary
 * files such writes may leave. Each test works in its own TemporaryFolder. After a write it lists
 * that folder to show that no temporary file stayed behind, whether the write succeeded or failed.
 * Failed writes must keep the earlier content and report the path and the system's reason.
 * removeAtomicWriteLeftovers must delete only names that isAtomicWriteTemporary accepts.
 */
#include "base/AtomicFile.h"

#include "base/FileIo.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

class AtomicFile : public testing::Test {
protected:
    // Everything in the folder, so that a temporary file left behind shows.
    std::vector<std::string> entries() const {
        // Sorted, since directory order is unspecified and ElementsAre compares in order.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static mode_t modeOf(const fs::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        // Keeps the permission and set-id bits and drops the file-type bits of st_mode.
        return info.st_mode & 07777;
    }

    TemporaryFolder folder;
};

TEST_F(AtomicFile, WritesANewFileWithTheUsersOrdinaryMode) {
    // With umask 022 the expected 0644 is 0666 masked by 022, the mode a plain new file gets. The
    // old umask is put back at the end.
    const mode_t saved = ::umask(022);
    const std::string big(3'000'000, 'x');
    // An empty file, seven bytes with a NUL inside, and three million bytes. The length of the
    // second is given so that the NUL does not end the string.
    for (const std::string& bytes : {std::string(), std::string("{\"a\":\0}", 7), big}) {
        const auto target = folder / "profile.json";
        // Removed first so that every round writes a new file instead of replacing the last one.
        fs::remove(target);
        ASSERT_TRUE(writeFileAtomically(target, bytes));
        EXPECT_EQ(readFile(target), bytes);
        EXPECT_EQ(modeOf(target), 0644u);
        EXPECT_THAT(entries(), ElementsAre("profile.json"));
    }
    ::umask(saved);
}

TEST_F(AtomicFile, ReplacesTheContentAndKeepsTheMode) {
    // Pairs of mode before and after. In the last pair the set-user-id bit 04000 is not carried
    // over, so 04755 comes back as 0755.
    const std::pair<mode_t, mode_t> cases[] = {{0750, 0750}, {0600, 0600}, {04755, 0755}};
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        const auto script = folder.put("run.sh", "old");
        ASSERT_EQ(::chmod(script.c_str(), before), 0);
        ASSERT_TRUE(writeFileAtomically(script, "#!/bin/sh\n"));
        EXPECT_EQ(readFile(script), "#!/bin/sh\n");
        EXPECT_EQ(modeOf(script), after);
        EXPECT_THAT(entries(), ElementsAre("run.sh"));
    }
}

// 250 characters plus ".json" make 255, the usual longest name on Linux file systems. The write
// must still succeed and leave only that name.
TEST_F(AtomicFile, TakesNamesUpToTheLongestTheFolderAllows) {
    const std::string name = std::string(250, 'n') + ".json";
    ASSERT_TRUE(writeFileAtomically(folder / name, "{}"));
    EXPECT_THAT(entries(), ElementsAre(name));
}

TEST_F(AtomicFile, FailureLeavesTheOldStateAndNoTemporaryFile) {
    folder.put("taken/inside.txt", "kept");
    struct Case {
        fs::path target;
        std::string message;
    };
    // A missing parent folder, a target that is a folder, and a path ending in a slash. The second
    // is reported as "cannot replace" rather than "cannot write".
    const Case cases[] = {
        {folder / "missing" / "profile.json",
         "cannot write " + (folder / "missing/profile.json").string() + ": No such file or directory"},
        {folder / "taken", "cannot replace " + (folder / "taken").string() + ": Is a directory"},
        {folder.path() / "", "cannot write " + folder.path().string() + "/: Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto written = writeFileAtomically(c.target, "new");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), c.message);
        // Only the folder made above remains, so no failed write created anything.
        EXPECT_THAT(entries(), ElementsAre("taken"));
        EXPECT_EQ(readFile(folder / "taken/inside.txt"), "kept");
    }
}

TEST_F(AtomicFile, ReadOnlyFolderKeepsTheOldFile) {
    // Root ignores permission bits, so the read-only folder would not stop the write.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    const auto target = folder.put("locked/grid.json", "old");
    fs::permissions(folder / "locked", fs::perms(0555));
    auto written = writeFileAtomically(target, "new");
    // Permissions are restored before the assertions, because a failing ASSERT returns at once and
    // would otherwise leave the folder read-only.
    fs::permissions(folder / "locked", fs::perms(0755));
    ASSERT_FALSE(written);
    EXPECT_THAT(written.error(), HasSubstr("Permission denied"));
    EXPECT_EQ(readFile(target), "old");
}

// A link planted in a profile folder must not turn a save into a write elsewhere.
TEST_F(AtomicFile, ReplacesALinkInsteadOfWritingThroughIt) {
    const auto outside = folder.put("outside.txt", "private");
    fs::create_directory(folder / "profile");
    const auto link = folder / "profile" / "sequence.json";
    fs::create_symlink(outside, link);
    ASSERT_TRUE(writeFileAtomically(link, "{}"));
    // The link itself becomes a regular file, and the file it pointed at keeps its content.
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(readFile(link), "{}");
    EXPECT_EQ(readFile(outside), "private");
}

TEST_F(AtomicFile, RelativePathsWriteIntoTheWorkingFolder) {
    const fs::path saved = fs::current_path();
    fs::current_path(folder.path());
    auto written = writeFileAtomically("plain.json", "[]");
    // Put back before asserting, so that a failure does not leave later tests in the temporary
    // folder.
    fs::current_path(saved);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(readFile(folder / "plain.json"), "[]");
    EXPECT_THAT(entries(), ElementsAre("plain.json"));
}

// A process killed between writing and renaming leaves its temporary file; the folder's owner removes it
// on its next load, and nothing else that merely looks like it.
TEST_F(AtomicFile, LeftoversOfInterruptedWritesAreRemovedAndNothingElse) {
    const std::string uuid = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    // Each leftover is hidden, names its target, carries the id in upper case and ends in .tmp.
    // One sits in a subfolder, so removal must walk into subfolders.
    const std::vector<std::string> leftovers{
        ".profile.json." + uuid + ".tmp",
        "sequences/.a.json." + uuid + ".tmp",
        ".x." + uuid + ".tmp",
    };
    // Each kept name breaks one of those rules.
    const std::vector<std::string> kept{
        "profile.json",
        ".hidden",
        ".profile.json.tmp",
        "profile.json." + uuid + ".tmp",                          // not hidden
        ".profile.json." + uuid + ".bak",                         // another suffix
        ".profile.json.e621e1f8-c36c-495a-93fc-0c247a3e6e5f.tmp", // not the writer's upper case
        ".profile.json-" + uuid + ".tmp",
        "." + uuid + ".tmp", // no target name
    };
    for (const auto& name : leftovers) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isAtomicWriteTemporary(name));
        folder.put(name, "half a file");
    }
    for (const auto& name : kept) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isAtomicWriteTemporary(name));
        folder.put(name, "kept");
    }
    // A linked folder is not entered: what it holds belongs to someone else.
    const TemporaryFolder elsewhere;
    elsewhere.put(".b.json." + uuid + ".tmp", "not ours");
    // A linked folder inside sequences, holding a name shaped like a leftover that must survive.
    fs::create_directory_symlink(elsewhere.path(), folder / "sequences" / "linked");

    removeAtomicWriteLeftovers(folder.path());
    for (const auto& name : leftovers) {
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    }
    for (const auto& name : kept) {
        EXPECT_EQ(readFile(folder / name), "kept") << name;
    }
    EXPECT_TRUE(fs::exists(elsewhere / (".b.json." + uuid + ".tmp")));
}

} // namespace
} // namespace fw
