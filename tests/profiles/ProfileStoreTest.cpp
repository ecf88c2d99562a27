/*
 * Tests the profile store, which keeps profile folders under a configuration folder and keeps an
 * SQLite index of their order, enabled flags, content hashes and tuning settings. The fixture
 * derives from ProfileLibrary, so each test calls its helpers (put, dir, rows, ids, sql, activity)
 * and its store member directly. Most tests run bootstrap so the index is built from the folders.
 * They then change folders or index rows behind the store's back and check what reconcile, list,
 * load and the editing operations make of the result. Further tests cover an index that is locked,
 * unreadable, removed or replaced while running, the caching of decoded files and of the trigger
 * index, and how content hashes and trigger identities are derived.
 */
#include "base/AtomicFile.h"
#include "base/FileIo.h"
#include "base/Sha256.h"
#include "profiles/ProfileLibrary.h"
#include "support/LockedFolder.h"

#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using namespace ProfileJson;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Row = ProfileLibrary::Row;

// Inherits ProfileLibrary as protected, so test bodies reach its store and helpers without
// qualification while the fixture's public face stays that of a gtest fixture.
class ProfileStoreTest : public ::testing::Test, protected ProfileLibrary {
protected:
    // Computes the hash of the folder as it is at the moment of the call. A row compared with it
    // matches only if the store hashed the same files, which is how the tests see whether a stored
    // hash is current.
    std::optional<std::string> hashOf(const std::string& id) { return ProfileStore::contentHash(dir(id)); }
};

TEST_F(ProfileStoreTest, BootstrapOfAnEmptyFolderWritesTheDefaultProfileAndItsRow) {
    // Nothing has been put, so the profiles folder holds no profile and bootstrap must write one.
    store.bootstrap();

    const auto profile = ProfileStore::readProfile(dir("default"));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->name, "Default");
    EXPECT_EQ(profile->bindings, Profile::default_().bindings);
    EXPECT_EQ(profile->grid, Profile::default_().grid);
    // The stored hash equals one computed now over the folder, so bootstrap hashed the files it
    // had just written rather than leaving the column empty.
    EXPECT_THAT(rows(), ElementsAre(Row{"default", 0, true, hashOf("default")}));
    // ProfileInfo reads here as id, display name, enabled, position and folder, matching the row
    // above.
    EXPECT_THAT(store.list(), ElementsAre(ProfileInfo{"default", "Default", true, 0, dir("default")}));
    // An empty system log shows that the first start, with no index file yet, logs no error.
    EXPECT_THAT(systemLog.lines(), IsEmpty());
}

// Any existing profile is enough to suppress the default, so no second profile appears beside
// "work".
TEST_F(ProfileStoreTest, BootstrapOfALibraryWithProfilesWritesNoDefault) {
    put("work", profile("Work"));
    store.bootstrap();
    EXPECT_FALSE(fs::exists(dir("default")));
    EXPECT_THAT(ids(), ElementsAre("work"));
}

TEST_F(ProfileStoreTest, ReconcileAddsNewFoldersAtTheEndInIdOrderAndDropsVanishedOnes) {
    put("work", profile("Work"));
    store.bootstrap();
    // Disabling "work" before the reconcile shows that reconcile keeps the flag of a row it
    // already has.
    store.setEnabled(false, "work");
    // "b" is put before "a", yet the expected rows list "a" first: new folders are ordered by id,
    // not by creation.
    put("b", profile(std::nullopt));
    put("a", profile(std::nullopt));
    // A dot-named folder with a profile.json is adopted; '.' sorts before letters, so ".hidden"
    // takes position 1 ahead of "a".
    put(".hidden", profile(std::nullopt));
    // A folder without profile.json and a plain file under profiles/ are both passed over; neither
    // shows up in the rows.
    fs::create_directories(dir("no-file"));
    folder.put("config/profiles/plain-file", "{}");
    store.reconcile();
    EXPECT_THAT(rows(),
                ElementsAre(Row{"work", 0, false, hashOf("work")}, Row{".hidden", 1, true, hashOf(".hidden")},
                            Row{"a", 2, true, hashOf("a")}, Row{"b", 3, true, hashOf("b")}));

    // Removing two folders drops their rows, and "b" moves from position 3 to 1, so positions are
    // renumbered with no gaps.
    fs::remove_all(dir(".hidden"));
    fs::remove_all(dir("a"));
    store.reconcile();
    EXPECT_THAT(rows(), ElementsAre(Row{"work", 0, false, hashOf("work")}, Row{"b", 1, true, hashOf("b")}));

    // Equal positions are put in the order the rows were added.
    sql("UPDATE profiles SET position = 5");
    store.reconcile();
    // With every position at 5 the tie is broken by insertion order, "work" then "b", and the
    // positions come back as 0 and 1.
    EXPECT_THAT(rows(), ElementsAre(Row{"work", 0, false, hashOf("work")}, Row{"b", 1, true, hashOf("b")}));
}

TEST_F(ProfileStoreTest, AProfilesFolderThatCannotBeListedLeavesTheIndexAlone) {
    put("work", profile("Work"));
    put("home", profile("Home"));
    store.bootstrap();
    const auto before = rows();
    // Replacing the profiles folder with a file makes listing it fail with ENOTDIR instead of
    // returning no entries.
    fs::remove_all(baseDir() / "profiles");
    folder.put("config/profiles", "not a folder");

    store.bootstrap();

    // The rows stay as they were. Because reconcile drops rows whose folders vanished, reading a
    // failed listing as an empty library would have dropped every row.
    EXPECT_EQ(rows(), before);
    // The failed listing also leads to no default profile being written in place of the file.
    EXPECT_FALSE(fs::is_directory(baseDir() / "profiles"));
    const std::string line = "Profiles: cannot list " + (baseDir() / "profiles").string() +
                             ": Not a directory; the profile index is left as it is";
    // Exactly one activity line is expected, naming the path and the OS reason.
    EXPECT_THAT(activity(), ElementsAre(line));
}

TEST_F(ProfileStoreTest, ALockedIndexFailsWithItsReasonAndNothingStoredIsChanged) {
    put("work", profile("Work"));
    put("home", profile("Home"));
    store.bootstrap();
    store.setEnabled(false, "home");
    // A gesture setting saved before the lock lets the end of the test check that the tuning
    // survives the failed calls.
    GestureSettings gestures;
    gestures.longTouchMs = 650;
    ASSERT_TRUE(store.saveGestureSettings(gestures));
    const auto before = rows();
    // Removing "work" and adding "new" means a reconcile that got through would change the rows,
    // so equal rows afterwards prove nothing was written.
    fs::remove_all(dir("work"));
    put("new", profile("New"));

    {
        // The lock lives until the closing brace; every call inside meets a busy index.
        const auto lock = lockedIndex();
        // Each failing call passes SQLite's own message up as the error instead of carrying on
        // with an empty index.
        EXPECT_EQ(store.reconcile(), tl::unexpected(std::string("database is locked")));
        EXPECT_EQ(store.bootstrap(), tl::unexpected(std::string("database is locked")));
        const auto loaded = store.load();
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error(), "database is locked");
        // tuning() gives an empty result here rather than defaults, so a caller cannot mistake a
        // locked index for default settings.
        EXPECT_FALSE(store.tuning());
        EXPECT_FALSE(store.saveTuning({PalmSettings{}, GestureSettings{}}));
        EXPECT_EQ(store.setEnabled(true, "home"), tl::unexpected(std::string("database is locked")));
        EXPECT_EQ(store.move("home", true), tl::unexpected(std::string("database is locked")));
    }

    EXPECT_EQ(rows(), before) << "no row dropped, added or renumbered while the index could not be read";
    EXPECT_EQ(store.tuning()->gestures, gestures);
    // No aside copy is made: only a file SQLite cannot read as a database is moved away, as the
    // next-but-one test shows.
    EXPECT_FALSE(fs::exists(baseDir() / "profiles.db.unreadable")) << "a locked index is no unreadable one";
}

TEST_F(ProfileStoreTest, TuningIsSavedBothRecordsTogether) {
    store.bootstrap();
    ProfileStore::Tuning tuning;
    tuning.palm.maxSpan = 0.5;
    tuning.gestures.longTouchMs = 650;
    // saveTuning writes the palm record and the gestureSettings record of the settings table in
    // one call.
    ASSERT_TRUE(store.saveTuning(tuning));
    EXPECT_EQ(store.tuning(), tuning);

    // A failure of the second record leaves the first as it was.
    sql("CREATE TRIGGER refuse BEFORE UPDATE ON settings WHEN NEW.key = 'gestureSettings' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ProfileStore::Tuning changed;
    // Only the palm span is set. Its gestures are the defaults, which differ from the stored 650,
    // so the refused gesture update does happen.
    changed.palm.maxSpan = 0.25;
    EXPECT_EQ(store.saveTuning(changed), tl::unexpected(std::string("refused")));
    // The stored tuning still equals the first save, so the palm write was undone together with
    // the refused gesture write.
    EXPECT_EQ(store.tuning(), tuning);
}

TEST_F(ProfileStoreTest, AnUnreadableIndexIsKeptAsideAndRebuiltFromTheFolders) {
    put("work", profile("Work"));
    put("home", profile("Home"));
    const fs::path index = baseDir() / "profiles.db";
    // 4096 bytes of 'x' do not start with the SQLite header, so SQLite reports "file is not a
    // database".
    const std::string garbage(4096, 'x');
    // The second start opens the index while it reads the files ahead: what it meets is handled alike.
    for (const auto& [aside, ahead] :
         {std::pair{"profiles.db.unreadable", false}, std::pair{"profiles.db.unreadable-2", true}}) {
        SCOPED_TRACE(aside);
        // The garbage is written again on each pass, because the first pass left a newly built
        // index at this path.
        folder.put("config/profiles.db", garbage);
        // A separate store on the same base folder, so each pass opens the index from scratch as a
        // new start would.
        ProfileStore fresh{baseDir(), systemLog, eventLog, indexWaitMs};
        if (ahead) {
            fresh.readAhead();
        }

        ASSERT_TRUE(fresh.bootstrap());

        // "home" comes before "work" because the rebuilt order follows folder names, whatever
        // order the folders were put in.
        EXPECT_THAT(fresh.list(), ElementsAre(ProfileInfo{"home", "Home", true, 0, dir("home")},
                                              ProfileInfo{"work", "Work", true, 1, dir("work")}));
        // A rebuilt index has no settings rows, so the tuning reads as defaults.
        EXPECT_EQ(fresh.tuning(), ProfileStore::Tuning{});
        EXPECT_EQ(readFile(baseDir() / aside).value(), garbage);
        EXPECT_EQ(
            activity().back(),
            "Profiles: the profile index " + index.string() +
                " cannot be read (file is not a database); it is kept as " + (baseDir() / aside).string() +
                " and a new one is built from the profile folders: the profiles are in the order of their "
                "folder names, every profile is enabled, and the tuning is back to its defaults");
    }
    // After both passes the first aside copy still holds the original bytes; the second pass did
    // not touch it.
    EXPECT_EQ(readFile(baseDir() / "profiles.db.unreadable").value(), garbage);
}

// Removed by hand, moved away or emptied while the program runs: SQLite refuses every write to the file the
// connection still reads, so a toggle would seem to do nothing, and the order and the tuning would be lost
// at the next start.
TEST_F(ProfileStoreTest, AnIndexRemovedWhileTheProgramRunsIsWrittenAgainAsItWas) {
    const fs::path index = baseDir() / "profiles.db";
    // Three ways to take the index away from a running store; each is run from a clean base
    // folder.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"removed", [&] { fs::remove(index); }},
        {"moved away", [&] { fs::rename(index, baseDir() / "profiles.old"); }},
        {"emptied",
         [&] {
             fs::remove(index);
             // An empty file at the index path replaces the removed one, so a file exists there
             // but holds no database.
             folder.put("config/profiles.db", "");
         }},
    };
    for (const auto& [name, takeAway] : cases) {
        SCOPED_TRACE(name);
        // Wiping the base folder gives each case a new index, with no state carried over from the
        // previous case.
        fs::remove_all(baseDir());
        put("a", profile("A"));
        put("b", profile("B"));
        ProfileStore running{baseDir(), systemLog, eventLog, indexWaitMs};
        ASSERT_TRUE(running.bootstrap());
        // Moving "b" up gives the order b, a, which differs from id order. A rebuild from the
        // folders would give a, b, so the expected rows prove the index was written from what the
        // store held.
        running.move("b", true);
        ProfileStore::Tuning tuning;
        tuning.gestures.longTouchMs = 650;
        // The saved tuning checks the same thing for settings, which a rebuild would reset to
        // defaults.
        ASSERT_TRUE(running.saveTuning(tuning));
        takeAway();

        // The first write after the file is taken away; the store must notice the loss here and
        // write the index again before the toggle.
        running.setEnabled(false, "a");

        // "a" keeps position 1 and is now disabled, so the toggle landed in the rewritten index
        // rather than being lost.
        EXPECT_THAT(rows(), ElementsAre(Row{"b", 0, true, ProfileStore::contentHash(dir("b"))},
                                        Row{"a", 1, false, ProfileStore::contentHash(dir("a"))}));
        EXPECT_EQ(running.tuning(), tuning);
        EXPECT_EQ(activity().back(), "Profiles: the profile index " + index.string() +
                                         " was removed while the program ran; it is written again as it was");
        // No dot-named file is left in the base folder, so the rewrite leaves no working copy
        // behind.
        for (const auto& entry : fs::directory_iterator(baseDir())) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "a copy left beside it";
        }
    }
}

TEST_F(ProfileStoreTest, AnIndexReplacedWhileTheProgramRunsIsTheOneUsed) {
    put("a", profile("A"));
    put("b", profile("B"));
    ASSERT_TRUE(store.bootstrap());
    store.setEnabled(false, "a");
    const fs::path index = baseDir() / "profiles.db";
    // The backup holds the index as it was with "a" disabled.
    fs::copy_file(index, folder.path() / "backup.db");
    // "a" is enabled again in the live index, so the backup and the live index now differ for "a".
    store.setEnabled(true, "a");

    // A backup put back in its place.
    fs::rename(folder.path() / "backup.db", index);
    store.setEnabled(false, "b");

    // "a" reads as disabled, as the backup had it, and "b" is disabled by the last call. So the
    // store switched to the new file and wrote there instead of keeping its earlier view.
    EXPECT_THAT(store.list(), ElementsAre(ProfileInfo{"a", "A", false, 0, dir("a")},
                                          ProfileInfo{"b", "B", false, 1, dir("b")}));
    EXPECT_EQ(activity().back(), "Profiles: the profile index " + index.string() +
                                     " was replaced while the program ran; the new file is used");
}

// The index is opened while the files are read ahead only where it exists: the first start makes the
// configuration folder after that, and its index in it.
TEST_F(ProfileStoreTest, AStartUsesTheIndexAsTheReadAheadOpenedIt) {
    // The base folder does not exist yet, so the read-ahead has no index to open.
    ASSERT_FALSE(fs::exists(baseDir()));
    ProfileStore first{baseDir(), systemLog, eventLog, indexWaitMs};
    first.readAhead();
    // The folder appears only after the read-ahead, as on a first start; bootstrap must open and
    // create the index itself.
    fs::create_directories(baseDir());
    ASSERT_TRUE(first.bootstrap());
    EXPECT_THAT(first.list(), ElementsAre(ProfileInfo{"default", "Default", true, 0, dir("default")}));
    put("work", profile("Work"));
    ASSERT_TRUE(first.reconcile());
    // This disabled flag is the state the second start must find in the index.
    first.setEnabled(false, "default");

    ProfileStore later{baseDir(), systemLog, eventLog, indexWaitMs};
    // Now the index exists, so the read-ahead opens it, and bootstrap goes on with that
    // connection.
    later.readAhead();
    ASSERT_TRUE(later.bootstrap());
    // "default" is still disabled at 0 and "work" follows at 1, so the second start read the first
    // store's index.
    EXPECT_THAT(later.list(), ElementsAre(ProfileInfo{"default", "Default", false, 0, dir("default")},
                                          ProfileInfo{"work", "Work", true, 1, dir("work")}));
    EXPECT_THAT(systemLog.lines(), IsEmpty());
}

TEST_F(ProfileStoreTest, AStagingFolderOfAnImportIsNeverAProfileAndGoesAtBootstrap) {
    // A name in staging form for "work". The part after "work." is what marks it:
    // ".work.not-a-uuid" below differs only there and is treated as an ordinary profile.
    const std::string staging = ".work.E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    put("work", profile("Work"));
    store.bootstrap();
    // As an earlier version adopted it.
    put(staging, profile("Work"));
    // Writes a row for the staging folder by hand, so bootstrap must also clean up an index that
    // already lists it.
    sql("INSERT INTO profiles(id, position, enabled, added_at) VALUES('" + staging + "', 1, 1, 0)");
    put(".dotted", profile("Dotted"));
    put(".work.not-a-uuid", profile("Odd"));

    // This second bootstrap removes both the staging folder and its row.
    store.bootstrap();

    EXPECT_FALSE(fs::exists(dir(staging)));
    // The other dot-named folders are adopted after "work", in id order, so a leading dot alone
    // does not make a name staging.
    EXPECT_THAT(ids(), ElementsAre("work", ".dotted", ".work.not-a-uuid"));
    // stagingName and isStagingName must agree, or the store could not recognise the folders it
    // makes itself.
    EXPECT_TRUE(ProfileStore::isStagingName(ProfileStore::stagingName("work")));
}

TEST_F(ProfileStoreTest, ListingShowsTheIdForAProfileThatDoesNotDecodeAndSkipsRowsWithoutId) {
    // Parses as JSON but does not decode as a profile, so the listing has no name to show for it.
    put("broken", "{ \"name\": \"Broken\", \"bindings\": [ {\"trigger\": {\"type\": \"swipe\"}} ] }");
    // A comment, unquoted keys and a trailing comma are accepted in profile files, unlike the
    // strict JSON the tuning requires.
    put("json5", "// edited by hand\n{ name: 'Five', bindings: [], }");
    store.bootstrap();
    // A row with a NULL id points at no folder and must not become an entry.
    sql("INSERT INTO profiles(id, position, enabled, added_at) VALUES(NULL, 7, 1, 0)");
    const auto profiles = store.list();
    // Two entries: the NULL-id row is skipped, and the undecodable profile is still listed.
    ASSERT_EQ(profiles.size(), 2u);
    // The undecodable profile is listed under its id in place of a name.
    EXPECT_EQ(profiles[0].name, "broken");
    EXPECT_EQ(profiles[1].name, "Five");
}

// Listings are asked for again and again (names, the default profile, the merge): each version of a file is
// decoded once.
TEST_F(ProfileStoreTest, ListingsDecodeEachProfileFileOnlyWhenItHasChanged) {
    put("work", profile("Work", {binding(keyPress(12), action("lockScreen"))}));
    put("home", profile("Home"));
    store.bootstrap();
    // Four different calls that each need the listing; a count of 2 afterwards means one decode
    // per file in total.
    store.list();
    store.info("home");
    store.defaultEditingProfileID();
    store.loadIdentified();
    EXPECT_EQ(store.decodedProfileFiles(), 2u);

    // A save: the same size, a new file.
    ASSERT_TRUE(writeFileAtomically(dir("work") / "profile.json",
                                    profile("Wurk", {binding(keyPress(13), action("lockScreen"))})));
    EXPECT_EQ(store.info("work")->name, "Wurk");
    // "home" comes first: the library lists new folders in id order.
    const auto saved = (*store.load()->back().profile)->bindings.at(0).trigger.kind;
    EXPECT_EQ(std::get<KeyPressTrigger>(saved).keyCode, 13);
    // Only "work" was decoded again; "home" was taken from the cache, giving 3.
    EXPECT_EQ(store.decodedProfileFiles(), 3u);

    // A rewrite that does not decode is listed by its id with its reason, and is not decoded again while
    // it stays as it is.
    ASSERT_TRUE(writeFileAtomically(dir("work") / "profile.json", "{ \"name\": \"Work\", "));
    // Two listings of the same broken file; both must report the error, and only the first may
    // decode it.
    for (int listing = 0; listing < 2; ++listing) {
        const auto loaded = store.load();
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->back().info.name, "work");
        ASSERT_FALSE(*loaded->back().profile);
        // Column 19 is one past the 18th and last character, the space after the comma, which is
        // where the text runs out.
        EXPECT_EQ(loaded->back().profile->error(),
                  "line 1, column 19: expected a member name, found the end of the text");
    }
    // 4 means the broken file was decoded once for both listings.
    EXPECT_EQ(store.decodedProfileFiles(), 4u);
}

// At launch the files are decoded while the rest of the program starts: the first listing waits for that
// and decodes nothing again.
TEST_F(ProfileStoreTest, TheFirstListingTakesTheFilesTheReadAheadDecoded) {
    put("work", profile("Work", {binding(keyPress(12), action("lockScreen"))}));
    put("home", profile("Home"));
    // The read-ahead decodes the files before bootstrap builds the index.
    store.readAhead();
    store.bootstrap();
    const auto loaded = store.load();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 2u);
    // "Work" is last because "home" sorts before "work".
    EXPECT_EQ(loaded->back().info.name, "Work");
    // 2 means load took both files from the read-ahead and decoded nothing again.
    EXPECT_EQ(store.decodedProfileFiles(), 2u);
}

// The editor renames sequence files after their sequences: the decoded files of names no binding uses any
// more are let go rather than kept for the life of the process. Renamed back, the file is decoded again.
TEST_F(ProfileStoreTest, ASequenceFileNoBindingNamesAnyMoreIsLetGo) {
    // Rewrites work's profile.json so its only binding names the given sequence file.
    const auto bindTo = [&](const std::string& file) {
        put("work", profile("Work", {binding(keySequence(file), action("lockScreen"))}));
    };
    putInProfile("work", "sequences/a.json", sequence("a", 0.3, {{1, {}}}));
    bindTo("sequences/a.json");
    store.bootstrap();
    store.loadIdentified();
    // One sequence file decoded.
    EXPECT_EQ(store.decodedSequenceFiles(), 1u);

    fs::rename(dir("work") / "sequences/a.json", dir("work") / "sequences/b.json");
    bindTo("sequences/b.json");
    store.loadIdentified();
    store.loadIdentified();
    // After the rename, "b.json" is decoded once over two loads, giving 2.
    EXPECT_EQ(store.decodedSequenceFiles(), 2u);

    fs::rename(dir("work") / "sequences/b.json", dir("work") / "sequences/a.json");
    bindTo("sequences/a.json");
    store.loadIdentified();
    // 3 means "a.json" was decoded again: its earlier decode was let go while no binding named it.
    EXPECT_EQ(store.decodedSequenceFiles(), 3u);
}

TEST_F(ProfileStoreTest, LoadingAProfileRemovesWhatInterruptedSavesLeftInItsFolder) {
    // A dot-named ".tmp" file shaped like what an interrupted save of profile.json leaves.
    const std::string leftover = ".profile.json.E621E1F8-C36C-495A-93FC-0C247A3E6E5F.tmp";
    put("work", R"({"name": "Work", "bindings": []})");
    putInProfile("work", leftover, "half a file");
    // The same kind of leftover inside a subfolder, so the cleanup also reaches nested folders.
    putInProfile("work", "sequences/.a.json.E621E1F8-C36C-495A-93FC-0C247A3E6E5F.tmp", "half a file");
    // A dot file not of that shape belongs to the user and must stay.
    putInProfile("work", ".notes", "the user's own");
    store.bootstrap();
    EXPECT_EQ(store.list().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir("work") / leftover));
    EXPECT_FALSE(std::filesystem::exists(dir("work") / "sequences" /
                                         ".a.json.E621E1F8-C36C-495A-93FC-0C247A3E6E5F.tmp"));
    EXPECT_TRUE(std::filesystem::exists(dir("work") / ".notes"));
    // The sequences folder stays even though its only file was removed; only the leftover files
    // go.
    EXPECT_TRUE(std::filesystem::is_directory(dir("work") / "sequences"));
}

TEST_F(ProfileStoreTest, UniqueSlugsAndTheirCounters) {
    struct Case {
        std::vector<std::string> folders;
        std::string name;
        std::optional<std::string> excluding;
        std::string id;
    };
    const Case cases[] = {
        {{}, "My Work!", std::nullopt, "my-work"},  {{}, " - -  - ", std::nullopt, "profile"},
        {{}, "a--b", std::nullopt, "a-b"},          {{}, "Café Noir", std::nullopt, "café-noir"},
        {{"work"}, "Work", std::nullopt, "work-2"}, {{"work", "work-2"}, "Work", std::nullopt, "work-3"},
        {{"work-2"}, "Work", std::nullopt, "work"}, {{"work"}, "Work", "work", "work"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh library for each case, so folders from one case do not take names in the next.
        ProfileLibrary library;
        for (const auto& id : c.folders) {
            library.put(id, profile(std::nullopt));
        }
        // A folder without profile.json is no profile and does not take the name.
        fs::create_directories(library.dir("my-work"));
        EXPECT_EQ(library.store.uniqueSlug(c.name, c.excluding), c.id);
    }
}

TEST_F(ProfileStoreTest, RenamingKeepsTheIdWhenTheSlugIsTheSameAndMovesTheFolderOtherwise) {
    put("first", profile("First"));
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    store.bootstrap();
    store.setEnabled(false, "work");

    // "Work!" gives the slug "work", the profile's own id, so the folder stays where it is and
    // only the name changes.
    EXPECT_EQ(store.rename("work", "Work!"), "work");
    EXPECT_EQ(store.info("work")->name, "Work!");

    // A row for "home" without a folder. The rename below still gets "home", so a row alone does
    // not take a slug.
    sql("INSERT INTO profiles(id, position, enabled, added_at) VALUES('home', 9, 1, 0)");
    EXPECT_EQ(store.rename("work", "Home"), "home");
    EXPECT_FALSE(fs::exists(dir("work")));
    EXPECT_EQ(ProfileStore::readProfile(dir("home"))->bindings.size(), 1u);
    // The moved profile keeps work's position 1 and disabled flag, and only one "home" row is
    // left.
    EXPECT_THAT(rows(),
                ElementsAre(Row{"first", 0, true, hashOf("first")}, Row{"home", 1, false, hashOf("home")}));
}

TEST_F(ProfileStoreTest, RenamingRefusals) {
    put("first", profile("First"));
    put("broken", "{ not json");
    put("work", profile("Work"));
    fs::create_directories(dir("taken"));
    store.bootstrap();
    const auto before = rows();

    // A profile that does not decode cannot be renamed; the error is the same reason a plain read
    // gives, and the file is left byte for byte.
    const auto broken = store.rename("broken", "Fixed");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error(), ProfileStore::readProfileOrReason(dir("broken")).error());
    EXPECT_EQ(readFile(dir("broken") / "profile.json").value(), "{ not json");
    // The folder "taken" holds no profile, so the slug is free, but the move cannot go over it.
    EXPECT_EQ(store.rename("work", "Taken"), "work");
    EXPECT_EQ(store.info("work")->name, "Taken");
    EXPECT_EQ(activity().back(), "Profiles: 'work' keeps its folder name: cannot move it to " +
                                     dir("taken").string() + ": something of that name is there already");
    // ".." is refused as unknown before any path is built from it, so the profiles folder itself
    // is never moved.
    EXPECT_EQ(store.rename("..", "Escape"),
              tl::unexpected(std::string("'..' is not a profile of the library")));
    EXPECT_TRUE(fs::exists(baseDir() / "profiles"));
    EXPECT_EQ(rows().size(), before.size());
}

TEST_F(ProfileStoreTest, RenamingAProfileWhoseFileCannotBeWrittenChangesNothingAndSaysWhy) {
    put("first", profile("First"));
    put("work", profile("Work"));
    store.bootstrap();
    const auto before = rows();
    const auto file = readFile(dir("work") / "profile.json");
    {
        // Makes the folder unwritable where the platform allows it; otherwise the test is skipped
        // rather than failed.
        const LockedFolder locked(dir("work"));
        if (!locked.failure().empty()) {
            GTEST_SKIP() << locked.failure();
        }
        const auto renamed = store.rename("work", "Home");
        ASSERT_FALSE(renamed);
        // The error names the folder that could not be written.
        EXPECT_THAT(renamed.error(), HasSubstr(dir("work").string()));
    }
    // The file, the folder layout and the rows are all as before, so a failed write leaves no
    // half-done rename.
    EXPECT_EQ(readFile(dir("work") / "profile.json"), file);
    EXPECT_FALSE(fs::exists(dir("home")));
    EXPECT_EQ(rows(), before);
}

TEST_F(ProfileStoreTest, CreatingAddsAnEnabledEmptyProfileAtTheEnd) {
    put("work", profile("Work"));
    // A folder with no profile.json does not take the slug, so create("Home") gets "home" and
    // writes into this existing folder.
    fs::create_directories(dir("home"));
    folder.put("config/profiles/home/notes.txt", "kept");
    store.bootstrap();
    store.setEnabled(false, "work");

    EXPECT_EQ(store.create("Home"), "home");
    // Now that "home" holds a profile, the second create gets "home-2".
    EXPECT_EQ(store.create("Home"), "home-2");
    // The user's file already in the folder survives the create.
    EXPECT_EQ(readFile(dir("home") / "notes.txt").value(), "kept");
    const auto created = ProfileStore::readProfile(dir("home"));
    ASSERT_TRUE(created);
    EXPECT_EQ(*created, (Profile{{}, "Home", std::nullopt}));
    // New profiles are enabled and appended after the existing ones, whatever flag those have.
    EXPECT_THAT(rows(),
                ElementsAre(Row{"work", 0, false, hashOf("work")}, Row{"home", 1, true, hashOf("home")},
                            Row{"home-2", 2, true, hashOf("home-2")}));
}

TEST_F(ProfileStoreTest, CreatingFailsWhenTheFileCannotBeWritten) {
    put("work", profile("Work"));
    // A plain file where the new folder would go makes creating the folder fail with ENOTDIR.
    folder.put("config/profiles/blocked", "a file where the folder would go");
    store.bootstrap();
    EXPECT_EQ(store.create("Blocked"),
              tl::unexpected("cannot create " + dir("blocked").string() + ": Not a directory"));
    // The failed create adds no row.
    EXPECT_THAT(ids(), ElementsAre("work"));
}

// A linked folder under profiles/ is no profile of the library, and nothing is written through it: the
// profile.json it leads to belongs to someone else.
TEST_F(ProfileStoreTest, NoProfileIsWrittenThroughALinkedFolder) {
    folder.put("elsewhere/profile.json", "mine");
    fs::create_directories(baseDir() / "profiles");
    // A link named "default" under profiles/ that leads to a folder elsewhere.
    fs::create_directory_symlink(folder / "elsewhere", dir("default"));
    store.bootstrap();
    // Bootstrap wrote nothing through the link: the file it leads to still reads "mine".
    EXPECT_EQ(readFile(folder / "elsewhere/profile.json").value(), "mine");

    // Renamed to "home", the link does not take that slug, so create("Home") picks "home" and must
    // then refuse to write into it.
    fs::rename(dir("default"), dir("home"));
    put("work", profile("Work"));
    store.reconcile();
    EXPECT_EQ(store.create("Home"),
              tl::unexpected("cannot write into " + dir("home").string() + ": it is a link"));
    EXPECT_EQ(readFile(folder / "elsewhere/profile.json").value(), "mine");
    // Only the real profile "work" is in the library; the link never became one.
    EXPECT_THAT(ids(), ElementsAre("work"));
}

TEST_F(ProfileStoreTest, DuplicatingCopiesTheFolderAsAnEnabledProfileAtTheEnd) {
    put("work", profile("Work", {binding(keySequence("sequences/s.json"), action("lockScreen"))}));
    putInProfile("work", "sequences/s.json", sequence("s", 0.3, {{1, {}}}));
    put("zzz", profile("Last"));
    store.bootstrap();
    store.setEnabled(false, "work");

    // Duplicates get the id followed by "-copy", then "-copy-2" once that is taken.
    EXPECT_EQ(store.duplicate("work"), "work-copy");
    EXPECT_EQ(store.duplicate("work"), "work-copy-2");
    // The copy's display name is the source name followed by " copy".
    EXPECT_EQ(store.info("work-copy")->name, "Work copy");
    // Files beside profile.json are copied too, byte for byte.
    EXPECT_EQ(readFile(dir("work-copy") / "sequences/s.json"), readFile(dir("work") / "sequences/s.json"));
    // Copies are appended as enabled even though the source is disabled.
    EXPECT_THAT(rows(), ElementsAre(Row{"work", 0, false, hashOf("work")}, Row{"zzz", 1, true, hashOf("zzz")},
                                    Row{"work-copy", 2, true, hashOf("work-copy")},
                                    Row{"work-copy-2", 3, true, hashOf("work-copy-2")}));
}

TEST_F(ProfileStoreTest, DuplicatingFailsWhenTheDestinationExistsOrTheProfileIsUnknown) {
    put("work", profile("Work"));
    // An empty folder already at the copy's path blocks the duplicate. Unlike create, duplicate
    // does not copy into an existing folder.
    fs::create_directories(dir("work-copy"));
    store.bootstrap();
    EXPECT_EQ(store.duplicate("work"), tl::unexpected("cannot copy to " + dir("work-copy").string() +
                                                      ": something of that name is there already"));
    EXPECT_EQ(store.duplicate("ghost"),
              tl::unexpected(std::string("'ghost' is not a profile of the library")));
    EXPECT_THAT(ids(), ElementsAre("work"));
    // The blocking folder is left empty; nothing was copied into it.
    EXPECT_TRUE(fs::is_empty(dir("work-copy")));
}

TEST_F(ProfileStoreTest, DeletingRemovesTheFolderAndTheRowButNeverTheLastProfile) {
    put("work", profile("Work"));
    store.bootstrap();
    // The last profile is refused so that the library never ends up empty.
    EXPECT_EQ(store.deleteProfile("work"), tl::unexpected(std::string("it is the last remaining profile")));
    EXPECT_TRUE(fs::exists(dir("work")));
    EXPECT_THAT(activity(), ElementsAre("Profiles: refusing to delete the last remaining profile"));

    put("home", profile("Home"));
    // Adopting "home" first makes "work" no longer the last profile.
    store.reconcile();
    store.deleteProfile("work");
    EXPECT_FALSE(fs::exists(dir("work")));
    // "home" is renumbered to position 0 once "work" is gone.
    EXPECT_THAT(rows(), ElementsAre(Row{"home", 0, true, hashOf("home")}));
}

// A profile is taken out of the library in one step before it is removed, so nothing is half-deleted: one
// whose folder cannot be taken out stays whole and the caller is told why; one taken out whose files cannot
// all be removed is gone from the library, and what is left goes at the next start.
TEST_F(ProfileStoreTest, DeletingAProfileThatCannotBeRemovedLosesNothing) {
    put("work", profile("Work", {binding(keySequence("sequences/s.json"), action("lockScreen"))}));
    putInProfile("work", "sequences/s.json", sequence("s", 0.3, {{1, {}}}));
    put("home", profile("Home"));
    store.bootstrap();
    const auto before = rows();
    {
        // Locking the profiles folder stops the profile folder from being taken out of it, so the
        // delete must fail before touching anything.
        const LockedFolder locked(baseDir() / "profiles");
        if (!locked.failure().empty()) {
            GTEST_SKIP() << locked.failure();
        }
        const auto deleted = store.deleteProfile("work");
        ASSERT_FALSE(deleted);
        // The error names the folder that could not be removed.
        EXPECT_THAT(deleted.error(), HasSubstr("cannot remove " + dir("work").string() + ": "));
    }
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(fs::exists(dir("work") / "sequences/s.json"));

    // Held in an optional so it can be released before the final bootstrap. Locking only the
    // sequences subfolder lets the profile be taken out but not fully removed.
    std::optional<LockedFolder> locked(std::in_place, dir("work") / "sequences");
    // The delete reports success: the profile is out of the library even though files remain.
    EXPECT_TRUE(store.deleteProfile("work"));
    EXPECT_THAT(ids(), ElementsAre("home"));
    EXPECT_FALSE(fs::exists(dir("work")));
    EXPECT_THAT(activity().back(), HasSubstr("Profiles: 'work' is deleted, but "));
    EXPECT_THAT(activity().back(), HasSubstr(" cannot be removed entirely ("));
    locked.reset();
    // With the lock released, this bootstrap removes what the failed removal left.
    store.bootstrap();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(baseDir() / "profiles")) {
        left.push_back(entry.path().filename().string());
    }
    // Only "home" is left under profiles/, so no remnant of "work" remains under any name.
    EXPECT_THAT(left, ElementsAre("home"));
}

// Only a listed profile folder is ever removed: an id that is empty, names the profiles folder, reaches
// outside it or is not listed is refused, also when a hand-edited row carries it.
TEST_F(ProfileStoreTest, DeletingRefusesIdsThatAreNotProfileFolders) {
    put("work", profile("Work"));
    put("home", profile("Home"));
    folder.put("config/keep.txt", "outside");
    folder.put("config/profiles/stray/keep.txt", "not listed");
    store.bootstrap();
    // Hand-inserted rows carrying these ids, so the refusal cannot depend on the id being absent
    // from the index.
    for (const char* id : {"", ".", "..", "../..", "work/.."}) {
        sql(std::string("INSERT INTO profiles(id, position, enabled, added_at) VALUES('") + id +
            "', 9, 1, 0)");
    }

    // "stray" is a folder without a profile and "ghost" is nothing at all; both are refused like
    // the path-like ids.
    for (const std::string id : {"", ".", "..", "../..", "work/..", "stray", "ghost"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(store.deleteProfile(id));
        EXPECT_EQ(activity().back(),
                  "Profiles: refusing to delete '" + id + "': it is not a profile folder of the library");
    }
    // Nothing outside the library and no unlisted folder was removed, nor were the real profiles.
    EXPECT_TRUE(fs::exists(baseDir() / "keep.txt"));
    EXPECT_TRUE(fs::exists(dir("stray") / "keep.txt"));
    EXPECT_TRUE(fs::exists(dir("work")));
    EXPECT_TRUE(fs::exists(dir("home")));
}

TEST_F(ProfileStoreTest, MovingSwapsWithTheNeighbourAndStopsAtTheEnds) {
    put("a", profile(std::nullopt));
    put("b", profile(std::nullopt));
    put("c", profile(std::nullopt));
    store.bootstrap();

    // Moving "c" up swaps it with "b": a, c, b.
    store.move("c", true);
    EXPECT_THAT(ids(), ElementsAre("a", "c", "b"));
    // Moving "a" down swaps it with "c": c, a, b.
    store.move("a", false);
    EXPECT_THAT(ids(), ElementsAre("c", "a", "b"));

    // Taken before three moves that change nothing.
    const auto cached = store.triggerIndex();
    // Up at the top, down at the bottom and an unknown id are all no-ops.
    store.move("c", true);
    store.move("b", false);
    store.move("ghost", true);
    EXPECT_THAT(ids(), ElementsAre("c", "a", "b"));
    // The cached trigger index is still the one returned, so a move that changes nothing does not
    // clear it.
    EXPECT_EQ(store.triggerIndex(), cached);
}

TEST_F(ProfileStoreTest, DefaultEditingProfileIsTheFirstEnabledElseTheFirst) {
    // Before bootstrap there is no profile, so there is no default either.
    EXPECT_EQ(store.defaultEditingProfileID(), std::nullopt);
    put("work", profile("Work"));
    put("zhome", profile("Home"));
    store.bootstrap();
    store.setEnabled(false, "work");
    // "work" sorts first but is disabled, so the first enabled profile, "zhome", is chosen.
    EXPECT_EQ(store.defaultEditingProfileID(), "zhome");
    store.setEnabled(false, "zhome");
    // With none enabled, the first profile by position is chosen.
    EXPECT_EQ(store.defaultEditingProfileID(), "work");
}

TEST_F(ProfileStoreTest, WithoutAnIndexTheStoreListsNothingUntilItCanOpenOne) {
    // A folder at the index path stops SQLite from opening a database there.
    folder.put("config/profiles.db/blocker", "a folder where the database file would go");
    put("work", profile("Work"));
    store.bootstrap();
    // The profile folder exists, but without an index the store lists nothing rather than guessing
    // an order.
    EXPECT_THAT(store.list(), IsEmpty());
    // Settings read as defaults, and no lookup by hash finds anything.
    EXPECT_EQ(store.gestureSettings(), GestureSettings{});
    EXPECT_EQ(store.profileIDWithContentHash(*hashOf("work")), std::nullopt);
    ASSERT_FALSE(systemLog.lines().empty());
    EXPECT_EQ(systemLog.lines().front(), "SQLiteDB: cannot open " + (baseDir() / "profiles.db").string() +
                                             ": unable to open database file");

    // The next operation that opens the index tries again.
    fs::remove_all(baseDir() / "profiles.db");
    // Once the blocker is gone, reconcile opens the index and adopts "work".
    store.reconcile();
    EXPECT_THAT(ids(), ElementsAre("work"));
}

TEST_F(ProfileStoreTest, TuningRoundTripsAsCompactSortedJson) {
    store.bootstrap();
    EXPECT_EQ(store.gestureSettings(), GestureSettings{});
    EXPECT_EQ(store.palmSettings(), PalmSettings{});

    GestureSettings gestures;
    gestures.longTouchMs = 650;
    // The tuning is stored as JSON text in the settings table, one row per key.
    store.saveGestureSettings(gestures);
    EXPECT_EQ(store.gestureSettings(), gestures);

    PalmSettings palm;
    palm.enabled = false;
    palm.maxSpan = 0.5;
    store.savePalmSettings(palm);
    // Saving the same settings twice still leaves a single palmSettings row, as the query below
    // shows.
    store.savePalmSettings(palm);
    EXPECT_EQ(store.palmSettings(), palm);

    // Keys come out sorted, the JSON is compact, members are in name order, and 650 is written as
    // 650.0.
    EXPECT_THAT(index()
                    ->query("SELECT key, value FROM settings ORDER BY key", {},
                            [](const SQLiteDB::Row& r) { return r.text(0) + "=" + r.text(1); })
                    .value(),
                ElementsAre("gestureSettings={\"longTouchMs\":650.0}",
                            "palmSettings={\"enabled\":false,\"maxSpan\":0.5}"));
}

TEST_F(ProfileStoreTest, TuningThatIsNotStrictJsonReadsAsEmpty) {
    store.bootstrap();
    for (const char* value :
         {"{\"longTouchMs\": 300,}", "// note\n{\"longTouchMs\": 300}", "{\"longTouchMs\": \"x\"}"}) {
        SCOPED_TRACE(value);
        // Writes the raw text under the gestureSettings key directly, replacing any earlier value.
        index()->run("INSERT OR REPLACE INTO settings(key, value) VALUES('gestureSettings', ?)",
                     {std::string(value)});
        EXPECT_EQ(store.gestureSettings(), GestureSettings{});
    }
}

TEST_F(ProfileStoreTest, ContentHashCoversRelativePathsAndBytesOnly) {
    // Each file is fed as its relative path, one 0 byte and its bytes.
    auto fed = [](const std::string& path, const std::string& bytes) { return path + '\0' + bytes; };
    folder.put("p/profile.json", "{}");
    // One file: the hash input is "profile.json", a 0 byte, then "{}".
    EXPECT_EQ(ProfileStore::contentHash(folder / "p"), sha256Hex(fed("profile.json", "{}")));

    folder.put("p/scripts/a.sh", "echo");
    folder.put("p/sequences/copy.json", "[]");
    // Files are fed in relative-path order: profile.json, scripts/a.sh, sequences/copy.json.
    const auto original = ProfileStore::contentHash(folder / "p");
    EXPECT_EQ(original, sha256Hex(fed("profile.json", "{}") + fed("scripts/a.sh", "echo") +
                                  fed("sequences/copy.json", "[]")));

    // Hidden names at any depth, empty folders and symbolic links take no part.
    folder.put("p/.DS_Store", "x");
    folder.put("p/scripts/.cache/x", "x");
    folder.put("outside.txt", "outside");
    fs::create_directories(folder / "p" / "empty");
    fs::create_symlink(folder / "outside.txt", folder / "p" / "scripts" / "link.sh");
    // A directory link back to the top folder; it is not followed, and the hash stays the same.
    fs::create_directory_symlink(folder.path(), folder / "p" / "loop");
    EXPECT_EQ(ProfileStore::contentHash(folder / "p"), original);

    // The folder's own name is not hashed, so renaming it keeps the hash.
    fs::rename(folder / "p", folder / "q");
    EXPECT_EQ(ProfileStore::contentHash(folder / "q"), original);

    // Renaming a file inside changes its relative path and so the hash.
    fs::rename(folder / "q/scripts/a.sh", folder / "q/scripts/b.sh");
    EXPECT_NE(ProfileStore::contentHash(folder / "q"), original);
    fs::rename(folder / "q/scripts/b.sh", folder / "q/scripts/a.sh");
    // One extra byte in a file changes the hash.
    folder.put("q/sequences/copy.json", "[ ]");
    EXPECT_NE(ProfileStore::contentHash(folder / "q"), original);

    // A missing folder hashes as empty input, not as an error.
    EXPECT_EQ(ProfileStore::contentHash(folder / "missing"), sha256Hex(""));
}

TEST_F(ProfileStoreTest, StoredHashesAreRefreshedOnRequestAndFoundById) {
    // Looking up a hash before any profile exists finds nothing.
    EXPECT_EQ(store.profileIDWithContentHash("0"), std::nullopt);
    put("work", profile("Work"));
    store.bootstrap();
    const auto original = hashOf("work");
    EXPECT_EQ(store.profileIDWithContentHash(*original), "work");

    put("work", profile("Work, edited"));
    // Editing a profile does not update its stored hash, so the old hash still finds "work".
    EXPECT_EQ(store.profileIDWithContentHash(*original), "work");
    store.refreshContentHash("work");
    // After the refresh only the current hash finds "work".
    EXPECT_EQ(store.profileIDWithContentHash(*original), std::nullopt);
    EXPECT_EQ(store.profileIDWithContentHash(*hashOf("work")), "work");
}

TEST_F(ProfileStoreTest, TriggerIndexListsEnabledBindingsOfEnabledProfilesInPriorityOrder) {
    // Four bindings: a swipe, two bindings on key 1, and a swipe that is disabled (the false
    // argument).
    put("a",
        profile("A", {binding(swipe(3, "up"), action("maximize")), binding(keyPress(1), action("hideApp")),
                      binding(keyPress(1), action("lockScreen")),
                      binding(swipe(4, "up"), action("sleep"), false)}));
    put("b", profile("B", {binding(swipe(3, "up"), action("center"))}));
    put("c", profile("C", {binding(swipe(3, "up"), action("center"))}));
    put("d", "{ broken");
    store.bootstrap();
    // Moving "b" up gives the positions b 0, a 1, c 2, d 3.
    store.move("b", true);
    store.setEnabled(false, "c");

    const auto index = store.triggerIndex();
    using Entry = ProfileStore::IndexEntry;
    // c is disabled and contributes nothing; neither do a's disabled swipe or the undecodable d.
    // Key 1 lists "a" twice, once per binding. Each entry carries id, name and position, and the
    // swipe lists b before a by position.
    EXPECT_EQ(*index, (ProfileStore::TriggerIndex{
                          {"gesture/trackpad/3/up", {Entry{"b", "B", 0}, Entry{"a", "A", 1}}},
                          {"key/1//", {Entry{"a", "A", 1}, Entry{"a", "A", 1}}},
                      }));
    // A listing loaded without identities gives the same index.
    store.clearTriggerIndex();
    // After clearing, an index built from a plain load() listing equals the one built from the
    // store's own identified listing.
    EXPECT_EQ(*store.triggerIndex(store.load().value()), *index);
}

TEST_F(ProfileStoreTest, TriggerIndexIsCachedUntilAClearingOperation) {
    put("a", profile("A", {binding(swipe(3, "up"), action("maximize"))}));
    store.bootstrap();
    const auto first = store.triggerIndex();
    // The file changes, but the cached index is not rebuilt on its own.
    put("a", profile("A", {binding(swipe(4, "up"), action("maximize"))}));
    EXPECT_EQ(store.triggerIndex(), first);

    // Enabling an already enabled profile still clears the cache, so the new swipe appears.
    store.setEnabled(true, "a");
    EXPECT_TRUE(store.triggerIndex()->contains("gesture/trackpad/4/up"));

    // clearTriggerIndex alone is enough for the next call to read the file again.
    put("a", profile("A", {binding(swipe(2, "up"), action("maximize"))}));
    store.clearTriggerIndex();
    EXPECT_TRUE(store.triggerIndex()->contains("gesture/trackpad/2/up"));
}

// Every load reconciles the index first. A reconciliation keeps the trigger index only while the load after
// it gives the same one: whatever changed in between behind the store's back, the index is the one a store
// that never saw the library before builds.
TEST(ProfileStoreTriggerIndex, AReconciliationKeepsItOnlyWhileTheLoadGivesTheSame) {
    using Library = ProfileLibrary;
    const std::vector<std::pair<std::string, std::function<void(Library&)>>> changes = {
        {"nothing", [](Library&) {}},
        {"a binding",
         [](Library& l) { l.put("b", profile("B", {binding(swipe(4, "up"), action("center"))})); }},
        {"a sequence file",
         [](Library& l) {
             // Changes the keystrokes of a's sequence from codes 0 and 11 to 1, so its content key
             // and the binding's identity change.
             l.putInProfile("a", "s.json", sequence("s", 0.3, {{1, {}}}));
         }},
        {"a profile's name",
         [](Library& l) { l.put("b", profile("Bee", {binding(swipe(3, "up"), action("center"))})); }},
        {"the priorities", [](Library& l) { l.sql("UPDATE profiles SET position = 1 - position"); }},
        {"an enabled flag", [](Library& l) { l.sql("UPDATE profiles SET enabled = 0 WHERE id = 'b'"); }},
        {"a profile that no longer decodes", [](Library& l) { l.put("b", "{ broken"); }},
        {"a new profile",
         [](Library& l) { l.put("c", profile("C", {binding(swipe(3, "up"), action("sleep"))})); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // A fresh library for each case, so one change never leaks into the next.
        Library library;
        library.put("a", profile("A", {binding(swipe(3, "up"), action("maximize")),
                                       binding(keySequence("s.json"), action("lockScreen"))}));
        library.put("b", profile("B", {binding(swipe(3, "up"), action("center"))}));
        library.putInProfile("a", "s.json", sequence("s", 0.3, {{0, {}}, {11, {}}}));
        ProfileStore& store = library.store;
        store.bootstrap();
        const auto before = store.triggerIndex();

        change(library);
        store.reconcile();
        // The index is built from the listing passed in, and that result becomes the cached one,
        // as the last check shows.
        const auto after = store.triggerIndex(store.loadIdentified().value());

        // A store that never saw this library builds the index every case is measured against.
        ProfileStore fresh(library.baseDir(), library.systemLog, library.eventLog);
        EXPECT_EQ(*after, *fresh.triggerIndex());
        // Only the "nothing" case keeps the same cached index; every real change gives a new one.
        EXPECT_EQ(after == before, what == "nothing");
        EXPECT_EQ(store.triggerIndex(), after);
    }
}

TEST(ProfileStoreIdentity, SequenceContentKeyUsesKeyCodesAndSortedModifiersOnly) {
    auto parse = [](const std::string& text) { return KeySequenceDefinition::fromText(text).value(); };
    // The name and the middle argument differ between the two definitions, but the content key
    // ignores both.
    const auto shiftCommand = parse(sequence("a", 0.3, {{0, {"shift", "command"}}, {11, {}}}));
    const auto commandShift = parse(sequence("b", 0.9, {{0, {"command", "shift"}}, {11, {}}}));
    // Each keystroke becomes its code, a colon and its modifiers sorted and joined by '+';
    // keystrokes are joined by ','. So "shift, command" gives "0:command+shift".
    EXPECT_EQ(ProfileStore::sequenceContentKey(shiftCommand), sha256Hex("0:command+shift,11:"));
    EXPECT_EQ(ProfileStore::sequenceContentKey(commandShift), ProfileStore::sequenceContentKey(shiftCommand));
}

TEST(ProfileStoreIdentity, KeySequencesAreIdentifiedByTheirKeystrokes) {
    TemporaryFolder folder;
    folder.put("p/sequences/one.json", sequence("one", 0.3, {{0, {"command"}}, {11, {}}}));
    folder.put("p/sequences/two.json", sequence("two", 1.0, {{0, {"command"}}, {11, {}}}));
    folder.put("other/three.json", sequence("three", 1.0, {{0, {"command"}}, {11, {}}}));
    // keystrokes is a number, not a list, so this file does not decode.
    folder.put("p/sequences/bad.json", "{ \"keystrokes\": 3 }");
    const fs::path p = folder / "p";
    // The store's own answer, from the sequence files it keeps decoded, is the same.
    FakeSystemLog systemLog;
    // An event log with no file and the real clock.
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::now(); }};
    // The store's config folder is beside p, not p itself, so profile-relative paths resolve
    // against p only.
    ProfileStore store(folder / "config", systemLog, log);
    auto identity = [&](Json trigger) {
        const auto spec = TriggerSpec::fromJson(trigger, JsonPath()).value();
        // The static resolution is the reference; the lambda also checks that the store's cached
        // answer agrees with it.
        const auto resolved = ProfileStore::resolvedIdentity(spec, p);
        EXPECT_EQ(store.identity(spec, p), resolved) << trigger;
        return resolved;
    };
    const std::string content = "seq-content/" + sha256Hex("0:command,11:");

    EXPECT_EQ(identity(keySequence("sequences/one.json")), content);
    EXPECT_EQ(identity(keySequence("sequences/two.json")), content);
    // An absolute path outside p with the same keystrokes gives the same identity: the identity
    // follows the content, not the location.
    EXPECT_EQ(identity(keySequence((folder / "other/three.json").string())), content);
    Json withDevice = keySequence("sequences/one.json");
    withDevice["sourceDevice"] = {{"serial", "K1"}};
    // A source-device serial is appended as "@s:" plus the serial, so the same sequence from two
    // keyboards gives two identities.
    EXPECT_EQ(identity(withDevice), content + "@s:K1");
    withDevice["sourceDevice"] = {{"serial", "K2"}};
    EXPECT_EQ(identity(withDevice), content + "@s:K2");

    // A sequence file that is missing or does not decode falls back to "seq/" plus the path as
    // written.
    EXPECT_EQ(identity(keySequence("sequences/missing.json")), "seq/sequences/missing.json");
    EXPECT_EQ(identity(keySequence("sequences/bad.json")), "seq/sequences/bad.json");
    // This path does not reach p's one.json here, so it falls back the same way instead of taking
    // one.json's content key.
    EXPECT_EQ(identity(keySequence("~/sequences/one.json")), "seq/~/sequences/one.json");
    // Gestures are identified by device, finger count and direction, with no file involved.
    EXPECT_EQ(identity(swipe(3, "up")), "gesture/trackpad/3/up");
}

} // namespace
} // namespace fw
