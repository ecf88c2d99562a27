/*
 * Checks GridTemplateStore, which saves a GridSpec as a JSON file named by a slug of the
 * template's name and lists that folder back as templates named by their file stems. Saving
 * creates the folder on demand. It fails when the name gives an empty slug or when the folder
 * cannot be made. Listing reads only `.json` regular files that parse strictly as a grid, and
 * sorts them by name ignoring case.
 */
#include "profiles/GridTemplateStore.h"

#include "base/FileIo.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

namespace fs = std::filesystem;

// halves has one column divider at 0.5 and no row dividers, as the saved JSON below shows;
// quarters also has a row divider at 0.5.
const GridSpec halves{{}, {0.5}};
const GridSpec quarters{{0.5}, {0.5}};

// Keeps only the names, in listing order, so that a listing can be compared as plain strings.
std::vector<std::string> names(const std::vector<GridTemplate>& templates) {
    std::vector<std::string> found;
    for (const auto& t : templates) {
        found.push_back(t.name);
    }
    return found;
}

TEST(GridTemplateStoreTest, SavesUnderTheSlugOfTheNameAsPrettySortedJson) {
    TemporaryFolder temp;
    const GridTemplateStore store(temp / "config/grids");
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"Wide Left & Right!", "wide-left-right"},
        {"  --Two  Columns--", "two-columns"},
        {"\xd0\xa1\xd0\xb5\xd1\x82\xd0\xba\xd0\xb0", "\xd1\x81\xd0\xb5\xd1\x82\xd0\xba\xd0\xb0"}, // Сетка
        {"\xe6\xa0\xbc\xe5\xad\x90 2", "\xe6\xa0\xbc\xe5\xad\x90-2"},                             // 格子 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store.save(halves, c.name));
        // The expected text has two-space indentation and keys in alphabetical order. A file that
        // is missing reads as empty and fails the comparison.
        EXPECT_EQ(readFile(temp / "config/grids" / (std::string(c.file) + ".json")).value_or(""),
                  "{\n  \"columnDividers\": [\n    0.5\n  ],\n  \"rowDividers\": []\n}");
    }
    // Templates list under their slugs, not the names they were saved with. For example, "Wide
    // Left & Right!" lists as wide-left-right, and the two ASCII slugs sort before the two
    // non-ASCII ones.
    EXPECT_EQ(names(store.list()),
              (std::vector<std::string>{"two-columns", "wide-left-right", cases[2].file, cases[3].file}));
}

TEST(GridTemplateStoreTest, ANameWithoutLetterOrDigitWritesNothing) {
    TemporaryFolder temp;
    const GridTemplateStore store(temp / "grids");

    EXPECT_FALSE(store.save(halves, "???"));
    EXPECT_FALSE(store.save(halves, ""));
    EXPECT_FALSE(fs::exists(temp / "grids"));
}

TEST(GridTemplateStoreTest, ASecondNameWithTheSameSlugReplacesTheFirst) {
    TemporaryFolder temp;
    const GridTemplateStore store(temp / "grids");

    ASSERT_TRUE(store.save(halves, "My Grid"));
    // "My Grid" and "my-grid" share the slug my-grid, so the second save overwrites the same file
    // and the folder holds one file with quarters in it.
    ASSERT_TRUE(store.save(quarters, "my-grid"));

    EXPECT_EQ(store.list(), (std::vector<GridTemplate>{{"my-grid", quarters}}));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp / "grids"), fs::directory_iterator()), 1);
}

TEST(GridTemplateStoreTest, ListsOnlyStrictJsonGridFilesSortedByNameIgnoringCase) {
    TemporaryFolder temp;
    const std::string grid = R"({"columnDividers": [0.5], "rowDividers": []})";
    temp.put("grids/gamma.json", grid);
    temp.put("grids/beta.json", grid);
    temp.put("grids/Alpha.json", grid);
    // Every file but the first three is skipped. Notes.JSON has its extension in capitals and
    // layout.txt has the wrong one. bad.json is cut short, hand-written.json is JSON5 rather than
    // strict JSON, not-a-grid.json has a string for a divider, and folder.json is a directory.
    temp.put("grids/Notes.JSON", grid);
    temp.put("grids/layout.txt", grid);
    temp.put("grids/bad.json", R"({"columnDividers": [0.5], )");
    temp.put("grids/hand-written.json", "{columnDividers: [0.5], rowDividers: [], // JSON5\n}");
    temp.put("grids/not-a-grid.json", R"({"columnDividers": "half", "rowDividers": []})");
    fs::create_directories(temp / "grids/folder.json");
    const GridTemplateStore store(temp / "grids");

    EXPECT_EQ(names(store.list()), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(store.list().front().grid, halves);
    // Listing leaves a file that fails to parse on disk.
    EXPECT_TRUE(fs::exists(temp / "grids/bad.json"));
}

TEST(GridTemplateStoreTest, AMissingFolderListsNothingAndTheFirstSaveMakesIt) {
    TemporaryFolder temp;
    const GridTemplateStore store(temp / "config/fernwright/grids");

    EXPECT_TRUE(store.list().empty());
    // The first save creates every missing parent of the store's folder.
    ASSERT_TRUE(store.save(quarters, "Quarters"));
    EXPECT_EQ(store.list(), (std::vector<GridTemplate>{{"quarters", quarters}}));
}

TEST(GridTemplateStoreTest, SaveFailsWhenTheFolderCannotBeMade) {
    TemporaryFolder temp;
    // A plain file at the folder's path makes creating the directory fail.
    temp.put("grids", "a file where the folder belongs");
    const GridTemplateStore store(temp / "grids");

    EXPECT_FALSE(store.save(halves, "Halves"));
}

} // namespace
} // namespace fw
