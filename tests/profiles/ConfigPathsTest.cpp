/*
 * Tests ConfigPaths, built over a ProfileLibrary fixture's store and a fake desktop's workspace.
 * The tests check the default folder under HOME and that the folder is created without harming a
 * file already in its place. They also check that revealing asks the workspace to open the folder,
 * and which profile folder counts as active before and after the editor sets one.
 */
#include "profiles/ConfigPaths.h"

#include "base/FileIo.h"
#include "platform/fake/FakeDesktop.h"
#include "profiles/ProfileLibrary.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using namespace ProfileJson;
using ::testing::ElementsAre;

// Inheriting ProfileLibrary gives the tests its store, baseDir, dir, put, profile and logs.
class ConfigPathsTest : public ::testing::Test, protected ProfileLibrary {
protected:
    FakeDesktop desktop;
    // Members initialize in declaration order, so `desktop` exists before its workspace is passed
    // here.
    ConfigPaths paths{store, desktop.workspace()};
};

TEST_F(ConfigPathsTest, TheFolderIsInTheUsersHome) {
    // A null result means HOME was unset; it is then left unset at the end of the test.
    const char* saved = std::getenv("HOME");
    const std::optional<std::string> home =
        saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(ConfigPaths::defaultDir(), fs::path("/home/someone/.config/fernwright"));

    // Without $HOME the user database says where home is; the folder never becomes relative to the
    // working directory.
    setenv("HOME", "", 1);
    // An empty HOME and an unset HOME must both give the same absolute folder.
    const fs::path withEmptyHome = ConfigPaths::defaultDir();
    unsetenv("HOME");
    const fs::path withoutHome = ConfigPaths::defaultDir();
    EXPECT_TRUE(withEmptyHome.is_absolute()) << withEmptyHome;
    EXPECT_EQ(withoutHome, withEmptyHome);
    EXPECT_EQ(withoutHome.filename(), "fernwright");

    if (home) {
        setenv("HOME", home->c_str(), 1);
    }
}

TEST_F(ConfigPathsTest, EnsureDirCreatesMissingParentsAndLeavesAFileInTheWayAlone) {
    paths.ensureDir();
    EXPECT_TRUE(fs::is_directory(baseDir()));

    TemporaryFolder other;
    other.put("config", "a file");
    // The store's folder path is an existing file, and ensureDir must leave its contents
    // unchanged.
    ProfileStore blocked(other / "config", systemLog, eventLog);
    ConfigPaths(blocked, desktop.workspace()).ensureDir();
    EXPECT_EQ(readFile(other / "config").value(), "a file");
}

TEST_F(ConfigPathsTest, RevealCreatesTheFolderAndAsksTheWorkspaceToOpenIt) {
    paths.revealDir();
    EXPECT_TRUE(fs::is_directory(baseDir()));
    EXPECT_THAT(desktop.workspace().openedFiles(), ElementsAre(baseDir().string()));
}

TEST_F(ConfigPathsTest, ActiveProfileFollowsTheStoreUntilTheEditorSetsIt) {
    // Before any profile is bootstrapped, the active folder is the base folder.
    EXPECT_EQ(paths.activeProfileDir(), baseDir());

    put("work", profile("Work"));
    put("zdefault", profile("Default"));
    store.bootstrap();
    store.setEnabled(false, "work");
    // With work disabled, the store makes zdefault active; enabling work again moves the active
    // folder back to work.
    EXPECT_EQ(paths.activeProfileDir(), dir("zdefault"));
    store.setEnabled(true, "work");
    EXPECT_EQ(paths.activeProfileDir(), dir("work"));

    // After an explicit set, store changes no longer move the active folder, even when the folder
    // set is not one the store knows.
    paths.setActiveProfileDir(dir("home-office"));
    store.setEnabled(false, "work");
    EXPECT_EQ(paths.activeProfileDir(), dir("home-office"));
}

} // namespace
} // namespace fw
