/*
 * Checks ParsedFileCache<int>, which parses a file with the function it is given and keeps the
 * result, whether success or a parse error. It parses again only when the file has changed, even
 * when the inode, size and modification time all stay the same. parses() counts the calls to the
 * parser, so each test uses it to tell a cached answer from a fresh parse. keepOnly and
 * forgetUnread drop entries, and a file that cannot be read is not kept.
 */
#include "profiles/ParsedFileCache.h"

#include "base/AtomicFile.h"
#include "support/TemporaryFolder.h"

#include <charconv>
#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

namespace fs = std::filesystem;

// Digits parse as their number; anything else does not parse.
tl::expected<int, std::string> number(std::string_view text, const fs::path& /*file*/) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars must use up every character, so "twelve" or a trailing non-digit is an error.
    if (error != std::errc() || end != text.data() + text.size()) {
        return tl::unexpected("not a number: " + std::string(text));
    }
    return value;
}

class ParsedFileCacheTest : public ::testing::Test {
protected:
    fs::path file(const std::string& name) const { return folder / name; }
    // The cache's read result is dereferenced to reach the parsed value or the parse error.
    tl::expected<int, std::string> read(const std::string& name) { return *cache.read(file(name)); }

    TemporaryFolder folder;
    ParsedFileCache<int> cache{number};
};

TEST_F(ParsedFileCacheTest, AFileIsParsedAgainExactlyWhenItHasChanged) {
    struct Case {
        const char* change;
        std::function<void()> make;
        int expected;
        bool parsedAgain;
    };
    const Case cases[] = {
        {"unchanged", [] {}, 1111, false},
        {"replaced by a file of the same size (a new inode)",
         [&] { ASSERT_TRUE(writeFileAtomically(file("n"), "2222")); }, 2222, true},
        {"rewritten in place to another size", [&] { folder.put("n", "33"); }, 33, true},
        // A file system stamps times coarsely: a rewrite soon after can keep size, inode and time alike.
        {"rewritten in place, keeping its size and modification time",
         [&] {
             const auto modified = fs::last_write_time(file("n"));
             folder.put("n", "4444");
             fs::last_write_time(file("n"), modified);
         },
         4444, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case starts from a fresh atomic write of 1111 and a first read that fills the
        // cache.
        ASSERT_TRUE(writeFileAtomically(file("n"), "1111"));
        ASSERT_EQ(read("n"), 1111);
        const auto parses = cache.parses();
        c.make();
        EXPECT_EQ(read("n"), c.expected);
        // The second read must come from the cache, so each change adds at most one parse.
        EXPECT_EQ(read("n"), c.expected);
        EXPECT_EQ(cache.parses(), parses + (c.parsedAgain ? 1 : 0));
    }
}

TEST_F(ParsedFileCacheTest, AFileThatDoesNotParseIsRememberedWithItsReasonOneThatCannotBeReadIsNot) {
    ASSERT_TRUE(writeFileAtomically(file("n"), "twelve"));
    // The parser's error is cached with its reason: two reads, one parse.
    EXPECT_EQ(read("n"), tl::unexpected(std::string("not a number: twelve")));
    EXPECT_EQ(read("n"), tl::unexpected(std::string("not a number: twelve")));
    EXPECT_EQ(cache.parses(), 1u);

    ASSERT_TRUE(writeFileAtomically(file("n"), "12"));
    EXPECT_EQ(read("n"), 12);
    EXPECT_EQ(cache.parses(), 2u);

    fs::remove(file("n"));
    // A removed file gives a read error naming the path. Because that error is not kept, writing
    // the same "12" again needs a third parse.
    const auto gone = read("n");
    ASSERT_FALSE(gone);
    EXPECT_TRUE(gone.error().starts_with("cannot read " + file("n").string())) << gone.error();
    ASSERT_TRUE(writeFileAtomically(file("n"), "12"));
    EXPECT_EQ(read("n"), 12);
    EXPECT_EQ(cache.parses(), 3u);
}

TEST_F(ParsedFileCacheTest, OnlyTheFilesKeptStayParsed) {
    ASSERT_TRUE(writeFileAtomically(file("a"), "1"));
    ASSERT_TRUE(writeFileAtomically(file("b"), "2"));
    read("a");
    read("b");
    // keepOnly drops every entry not in the list: a is still cached (two parses), while b must be
    // parsed again (three).
    cache.keepOnly({file("a")});
    EXPECT_EQ(read("a"), 1);
    EXPECT_EQ(cache.parses(), 2u);
    EXPECT_EQ(read("b"), 2);
    EXPECT_EQ(cache.parses(), 3u);
}

// A file that is read between two sweeps stays; one that is not goes at the second.
TEST_F(ParsedFileCacheTest, AFileNotReadSinceThePreviousSweepIsForgotten) {
    ASSERT_TRUE(writeFileAtomically(file("a"), "1"));
    ASSERT_TRUE(writeFileAtomically(file("b"), "2"));
    read("a");
    read("b");
    cache.forgetUnread();
    read("a");
    cache.forgetUnread();
    EXPECT_EQ(read("a"), 1);
    // a stays cached because it was read between the two sweeps; b, unread since the first sweep,
    // is parsed again.
    EXPECT_EQ(cache.parses(), 2u);
    EXPECT_EQ(read("b"), 2);
    EXPECT_EQ(cache.parses(), 3u);
}

} // namespace
} // namespace fw
