#include "profiles/ZipArchive.h"

#include "base/FileIo.h"
#include "log/LazyModule.h"
#include "profiles/ZipTesting.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using testing::tree;
using testing::writeZip;
using testing::ZipEntry;
using testing::ZipOptions;

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(ZipArchiveTest, PackThenUnpackGivesTheFolderBackReadableByTheUserOnly) {
    TemporaryFolder temp;
    temp.put("profile/profile.json", R"({"bindings": []})");
    temp.put("profile/sequences/a.json", "{}");
    temp.put("profile/scripts/run.sh", "#!/bin/sh\necho hi\n");
    temp.put("profile/.hidden", "kept");
    // What an atomic save killed before its rename left behind: no content.
    temp.put("profile/.profile.json.E621E1F8-C36C-495A-93FC-0C247A3E6E5F.tmp", "half a file");
    temp.put("profile/sequences/.a.json.E621E1F8-C36C-495A-93FC-0C247A3E6E5F.tmp", "half a file");
    temp.put("profile/notes/caf\xc3\xa9.txt", "unicode name");
    fs::create_directories(temp / "profile/empty");
    fs::permissions(temp / "profile/scripts/run.sh", fs::perms::owner_exec, fs::perm_options::add);
    fs::create_symlink("/etc/passwd", temp / "profile/scripts/link.sh");

    ASSERT_TRUE(ZipArchive::pack(temp / "profile", temp / "out.zip"));
    const auto unpacked = ZipArchive::unpack(temp / "out.zip", temp / "unpacked");
    ASSERT_TRUE(unpacked) << unpacked.error();

    const std::map<std::string, std::string> expected{
        {".hidden", "kept"},
        {"empty/", ""},
        {"notes/", ""},
        {"notes/caf\xc3\xa9.txt", "unicode name"},
        {"profile.json", R"({"bindings": []})"},
        {"scripts/", ""},
        {"scripts/run.sh", "#!/bin/sh\necho hi\n"},
        {"sequences/", ""},
        {"sequences/a.json", "{}"},
    };
    EXPECT_EQ(tree(temp / "unpacked"), expected);
    EXPECT_EQ(modeOf(temp / "unpacked"), 0700u);
    EXPECT_EQ(modeOf(temp / "unpacked/scripts"), 0700u);
    EXPECT_EQ(modeOf(temp / "unpacked/scripts/run.sh"), 0700u);
    EXPECT_EQ(modeOf(temp / "unpacked/profile.json"), 0600u);
}

TEST(ZipArchiveTest, PackReplacesAnExistingArchive) {
    TemporaryFolder temp;
    temp.put("profile/profile.json", "new");
    temp.put("out.zip", "an old file");

    ASSERT_TRUE(ZipArchive::pack(temp / "profile", temp / "out.zip"));
    ASSERT_TRUE(ZipArchive::unpack(temp / "out.zip", temp / "unpacked"));
    EXPECT_EQ(tree(temp / "unpacked"), (std::map<std::string, std::string>{{"profile.json", "new"}}));
}

TEST(ZipArchiveTest, UnpacksAnArchiveAsMacArchiversWriteIt) {
    TemporaryFolder temp;
    const auto archive = writeZip(temp / "mac.zip",
                                  {
                                      {"Work/", ""},
                                      {"Work/profile.json", R"({"bindings": []})"},
                                      {"Work/scripts/run.sh", "echo"},
                                      {"Work/._profile.json", "resource fork"},
                                      {"__MACOSX/", ""},
                                      {"__MACOSX/Work/", ""},
                                      {"__MACOSX/Work/._profile.json", "attributes"},
                                  },
                                  ZipOptions{.sizesAfterData = true});
    // The fixture really streams: bit 3 of the first file entry's flags says a data descriptor follows.
    const std::string bytes = readFile(archive).value();
    const std::size_t fileHeader = bytes.find(std::string("PK\x03\x04", 4), 1);
    ASSERT_NE(fileHeader, std::string::npos);
    EXPECT_TRUE(bytes[fileHeader + 6] & 0x08);

    const auto unpacked = ZipArchive::unpack(archive, temp / "unpacked");
    ASSERT_TRUE(unpacked) << unpacked.error();
    const std::map<std::string, std::string> expected{
        {"Work/", ""},
        {"Work/profile.json", R"({"bindings": []})"},
        {"Work/scripts/", ""},
        {"Work/scripts/run.sh", "echo"},
    };
    EXPECT_EQ(tree(temp / "unpacked"), expected);
}

TEST(ZipArchiveTest, RefusesHostileArchivesWritingNothingOutsideTheFreshFolder) {
    TemporaryFolder temp;
    const ZipArchive::Limits limits{.maxUnpackedBytes = 4096, .maxEntries = 20};
    const std::string zip = testing::zipBytes({{"profile.json", "{}"}, {"scripts/run.sh", "echo"}});
    std::vector<ZipEntry> manyEntries;
    for (int i = 0; i <= 20; ++i) {
        manyEntries.push_back({"file" + std::to_string(i), "x"});
    }
    struct Case {
        const char* label;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"zip slip", testing::zipBytes({{"profile.json", "{}"}, {"../evil.sh", "pwned"}}),
         "leaves the folder"},
        {"zip slip inside a folder", testing::zipBytes({{"Work/../../evil.sh", "pwned"}}),
         "leaves the folder"},
        {"absolute path", testing::zipBytes({{(temp / "evil.sh").string(), "pwned"}}), "absolute path"},
        {"symbolic link", testing::zipBytes({ZipEntry::link("Work/link", temp.path().string())}),
         "link or special"},
        {"write through a link",
         testing::zipBytes({ZipEntry::link("link", temp.path().string()), {"link/evil.sh", "pwned"}}),
         "link or special"},
        {"device", testing::zipBytes({ZipEntry::special("tty", S_IFCHR | 0644)}), "link or special"},
        {"one oversized file", testing::zipBytes({{"big", std::string(4097, 'x')}}), "more than 4096 bytes"},
        {"oversized in total",
         testing::zipBytes({{"a", std::string(3000, 'x')}, {"b", std::string(3000, 'x')}}),
         "more than 4096 bytes"},
        {"oversized without sizes",
         testing::zipBytes({{"big", std::string(100'000, 'x')}}, ZipOptions{.sizesAfterData = true}),
         "more than 4096 bytes"},
        {"too many entries", testing::zipBytes(manyEntries), "more than 20 entries"},
        {"one path twice", testing::zipBytes({{"a.json", "1"}, {"./a.json", "2"}}), "appears twice"},
        {"a file where a folder goes", testing::zipBytes({{"a", "1"}, {"a/b", "2"}}), "a/b"},
        {"not a zip", "just some text\n", "Unrecognized archive format"},
        {"empty file", "", "Unrecognized archive format"},
        {"truncated", zip.substr(0, zip.size() / 2), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path archive = temp.put("hostile.zip", c.bytes);
        const auto unpacked = ZipArchive::unpack(archive, temp / "unpacked", limits);
        ASSERT_FALSE(unpacked);
        EXPECT_NE(unpacked.error().find(c.reason), std::string::npos) << unpacked.error();
        EXPECT_EQ(tree(temp.path()), (std::map<std::string, std::string>{{"hostile.zip", c.bytes}}));
    }
}

TEST(ZipArchiveTest, RefusesAZipBombAtTheDefaultLimit) {
    TemporaryFolder temp;
    const auto archive = writeZip(temp / "bomb.zip", {{"zeros", std::string(64 * 1024 * 1024 + 1, '\0')}},
                                  ZipOptions{.sizesAfterData = true});
    EXPECT_LT(fs::file_size(archive), 1024u * 1024u);

    EXPECT_FALSE(ZipArchive::unpack(archive, temp / "unpacked"));
    EXPECT_FALSE(fs::exists(temp / "unpacked"));
}

TEST(ZipArchiveTest, NeverUnpacksIntoAFolderThatExists) {
    TemporaryFolder temp;
    const auto archive = writeZip(temp / "a.zip", {{"profile.json", "{}"}});
    temp.put("unpacked/mine.txt", "mine");

    EXPECT_FALSE(ZipArchive::unpack(archive, temp / "unpacked"));
    EXPECT_EQ(tree(temp / "unpacked"), (std::map<std::string, std::string>{{"mine.txt", "mine"}}));
}

// Without its module nothing is packed or unpacked, nothing is made on the way, and the log says why once.
TEST(ZipArchiveTest, WithoutItsModuleEveryPackAndUnpackFailsSayingSo) {
    TemporaryFolder temp;
    temp.put("profile/profile.json", "{}");
    const auto archive = writeZip(temp / "a.zip", {{"profile.json", "{}"}});
    fs::create_directories(temp / "modules");
    EventLog log(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
    LazyModule missing(ZipArchive::moduleFile, "profiles cannot be exported or imported", log,
                       {temp / "modules"});
    const std::string why = ": Fernwright's archive module cannot be loaded";

    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(ZipArchive::pack(temp / "profile", temp / "out.zip", missing).error(),
                  "cannot write " + (temp / "out.zip").string() + why);
        EXPECT_EQ(ZipArchive::unpack(archive, temp / "unpacked", {}, missing).error(),
                  "cannot unpack " + archive.string() + why);
    }
    EXPECT_FALSE(fs::exists(temp / "out.zip"));
    EXPECT_FALSE(fs::exists(temp / "unpacked"));
    EXPECT_THAT(
        logMessages(log),
        ::testing::ElementsAre("[modules] libfernwright-zip-archive.so cannot be loaded (not found in " +
                               (temp / "modules").string() + "): profiles cannot be exported or imported"));
}

} // namespace
} // namespace fw
