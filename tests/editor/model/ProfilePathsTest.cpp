/*
 * Tests how profile-relative paths are resolved and contained, how sequence names become file
 * slugs, and that scripts are not copied through a scripts folder that is a symlink. The tests
 * build real folders and links in a temporary directory.
 */
#include "editor/model/ProfilePaths.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

namespace fs = std::filesystem;

TEST(ProfilePathsTest, OnlyPathsThatStayInsideTheProfileFolderAreUsable) {
    TemporaryFolder folder;
    const fs::path profile = folder / "profiles/p";
    fs::create_directories(profile / "sequences");
    fs::create_directories(folder / "elsewhere");
    // The "linked" entry points outside the profile, so that paths through it can be checked for
    // being rejected.
    fs::create_directory_symlink(folder / "elsewhere", profile / "linked");
    struct Case {
        const char* path;
        std::optional<fs::path> inside;
    };
    // Paths are normalized before the check. "../p/x.json" leaves the folder and comes back in, so
    // it is accepted, while anything that ends outside is rejected. So are the folder itself ("."
    // or ""), absolute paths, "~", and paths through a link that leads outside. Paths that do not
    // exist yet are still accepted.
    const Case cases[] = {
        {"sequences/a.json", profile / "sequences/a.json"},
        {"sequences/../scripts/x.sh", profile / "scripts/x.sh"},
        {"./tools//x.sh", profile / "tools/x.sh"},
        {"not-yet/made/x.json", profile / "not-yet/made/x.json"},
        {"sequences/../../q/x.json", std::nullopt},
        {"../p/x.json", profile / "x.json"},
        {"..", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"~/x.sh", std::nullopt},
        {"linked/x.json", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pathInsideFolder(profile, c.path), c.inside);
    }
}

TEST(ProfilePathsTest, SequenceSlugs) {
    EXPECT_EQ(sequenceFileSlug("Open Mail"), "open-mail");
    // Slugs are lowercased, keep accented letters, and turn each run of spaces and punctuation
    // into a single dash, with none at the ends.
    EXPECT_EQ(sequenceFileSlug("Café — Noir!"), "café-noir");
    // A name with nothing usable in it falls back to "sequence".
    EXPECT_EQ(sequenceFileSlug("…"), "sequence");
}

TEST(ProfilePathsTest, ScriptsAreNeverCopiedThroughALinkedScriptsFolder) {
    TemporaryFolder folder;
    const fs::path profile = folder / "p";
    fs::create_directories(profile);
    fs::create_directories(folder / "elsewhere");
    fs::create_directory_symlink(folder / "elsewhere", profile / "scripts");
    const auto source = folder.put("run.sh", "echo");
    // The copy is refused, and nothing is written where the link points.
    EXPECT_EQ(bundleScript(source, profile), std::nullopt);
    EXPECT_FALSE(fs::exists(folder / "elsewhere/run.sh"));
}

} // namespace
} // namespace fw
