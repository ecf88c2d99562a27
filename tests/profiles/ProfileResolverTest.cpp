/*
 * Tests how ProfileResolver merges a profile library into one set of bindings. The profile at
 * position 0 wins a trigger it shares with later profiles, and every claimant is recorded under a
 * trigger identity key. Disabled bindings and profiles take no part, and a profile that fails to
 * load is skipped with an activity-log line. The grid is taken from the first enabled profile that
 * loads, and relative sequence and script files are made absolute against the profile's folder.
 * Most tests write profile folders with ProfileLibrary's put helpers, bootstrap the store and
 * resolve; some call readAhead, list and merge one by one to check which decoded or placed
 * bindings the merge shares and which it copies.
 */
#include "profiles/ProfileResolver.h"

#include "base/Sha256.h"
#include "profiles/PlacedBindings.h"
#include "profiles/ProfileLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace ProfileJson;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Entry = ProfileStore::IndexEntry;

// A grid with a single row divider at 0.5 and no column dividers, so that a profile's own grid can
// be told apart from GridSpec::default_().
const Json twoRows = {{"rowDividers", {0.5}}, {"columnDividers", Json::array()}};

GridSpec grid(const Json& j) {
    // The value is taken unchecked, since every grid the tests pass here is one they build to
    // decode.
    return GridSpec::fromJson(j, JsonPath()).value();
}

// Inheriting ProfileLibrary gives each test a fresh temporary folder and store, and lets it call
// put, dir, store and activity unqualified.
class ProfileResolverTest : public ::testing::Test, protected ProfileLibrary {
protected:
    // Bootstrapping first turns the folders written with put into index rows before the resolver
    // lists them. The value is taken unchecked, so a test that expects the index to fail calls
    // ProfileResolver::resolve itself.
    ProfileResolver::Resolution resolve() {
        store.bootstrap();
        return ProfileResolver::resolve(store).value();
    }

    // Where each resolved binding came from and what it does.
    static std::vector<std::string> origins(const ProfileResolver::Resolution& resolution) {
        std::vector<std::string> out;
        // Each entry reads "id name action", for example "a A maximize window" for the maximize
        // action of profile a named A.
        for (const auto& item : resolution.resolved) {
            out.push_back(item.profileID + " " + item.profileName + " " + item.binding->action.displayName());
        }
        return out;
    }
};

// Profile a at position 0 and b at position 1 both bind a three-finger swipe up: a's maximize
// wins, and b's swipe down still merges because nothing else claims it.
TEST_F(ProfileResolverTest, TheHigherProfileWinsAndTheCollisionIsReported) {
    put("a", profile("A", {binding(swipe(3, "up"), action("maximize"))}));
    put("b", profile("B", {binding(swipe(3, "up"), action("center")),
                           binding(swipe(3, "down"), action("center"))}));
    const auto resolution = resolve();

    EXPECT_THAT(origins(resolution), ElementsAre("a A maximize window", "b B center window"));
    // The conflict lists every claimant in position order, the winner first, with each entry
    // holding id, name and position.
    EXPECT_EQ(resolution.conflicts,
              (std::map<std::string, std::vector<Entry>>{
                  {"gesture/trackpad/3/up", {Entry{"a", "A", 0}, Entry{"b", "B", 1}}}}));
    ASSERT_EQ(resolution.bindings().size(), 2u);
    // bindings() yields the same bindings as resolved, in the same order.
    EXPECT_EQ(resolution.bindings()[1], *resolution.resolved[1].binding);
}

// A binding with enabled false claims no trigger, so b's binding wins outright and no conflict is
// recorded.
TEST_F(ProfileResolverTest, ADisabledBindingShadowsNothing) {
    put("a", profile("A", {binding(swipe(3, "up"), action("maximize"), false)}));
    put("b", profile("B", {binding(swipe(3, "up"), action("center"))}));
    const auto resolution = resolve();
    EXPECT_THAT(origins(resolution), ElementsAre("b B center window"));
    EXPECT_THAT(resolution.conflicts, IsEmpty());
}

// Within one profile the earlier binding wins; the conflict then names profile a twice, both at
// position 0.
TEST_F(ProfileResolverTest, TheFirstOfTwoEqualTriggersInOneProfileWins) {
    put("a",
        profile("A", {binding(keyPress(4), action("maximize")), binding(keyPress(4), action("center"))}));
    const auto resolution = resolve();
    EXPECT_THAT(origins(resolution), ElementsAre("a A maximize window"));
    EXPECT_EQ(resolution.conflicts.at("key/4//"), (std::vector{Entry{"a", "A", 0}, Entry{"a", "A", 0}}));
}

// The two files differ in name, pause and path but hold the same keystrokes, so both bindings get
// the same content-based identity and b loses.
TEST_F(ProfileResolverTest, KeySequencesWithTheSameKeystrokesCollideWhateverTheirFiles) {
    put("a", profile("A", {binding(keySequence("sequences/mine.json"), action("maximize"))}));
    putInProfile("a", "sequences/mine.json", sequence("mine", 0.3, {{1, {"command"}}, {2, {}}}));
    put("b", profile("B", {binding(keySequence("sequences/theirs.json"), action("center"))}));
    putInProfile("b", "sequences/theirs.json", sequence("theirs", 0.8, {{1, {"command"}}, {2, {}}}));
    const auto resolution = resolve();

    EXPECT_THAT(origins(resolution), ElementsAre("a A maximize window"));
    // std::get throws if the winning trigger is not a KeySequenceTrigger, which fails the test.
    const auto& trigger = std::get<KeySequenceTrigger>(resolution.resolved[0].binding->trigger.kind);
    EXPECT_EQ(trigger.file, (dir("a") / "sequences/mine.json").string());
    EXPECT_EQ(resolution.conflicts.size(), 1u);
    // The key hashes the keystrokes written as code and modifiers: key 1 with command and key 2
    // with none give "1:command,2:".
    EXPECT_TRUE(resolution.conflicts.contains("seq-content/" + sha256Hex("1:command,2:")));
}

// The launch's loads take the identities the read-ahead worked out with the files it read, but only for a
// profile.json they find as it read it: a profile saved since has them worked out again, for the bindings it
// now has, so two equal triggers in it still collide.
TEST_F(ProfileResolverTest, TheLaunchWorksTheIdentitiesOutAgainForAProfileSavedAfterTheReadAhead) {
    put("a",
        profile("A", {binding(keyPress(4), action("maximize")), binding(keyPress(5), action("center"))}));
    // Calling list after readAhead returns only once the read-ahead is done, so the rewrite below
    // happens strictly after it read the first profile.json.
    store.readAhead();
    store.list(); // the read-ahead has ended
    put("a", profile("A", {binding(keyPress(4), action("maximize")), binding(keyPress(4), action("center")),
                           binding(keyPress(6), action("lockScreen"))}));
    const auto resolution = resolve();

    // If the identities worked out ahead of time were kept, the second keyPress(4) would not
    // collide; its absence here and the conflict below show they were worked out again.
    EXPECT_THAT(origins(resolution), ElementsAre("a A maximize window", "a A lock screen"));
    EXPECT_EQ(resolution.conflicts.at("key/4//"), (std::vector{Entry{"a", "A", 0}, Entry{"a", "A", 0}}));
}

// The read-ahead places the bindings' relative files while Qt starts, so that the launch's merge copies no
// binding; a profile saved since is placed as it now is.
TEST_F(ProfileResolverTest, TheLaunchsMergeTakesTheBindingsTheReadAheadPlaced) {
    // Reads the sequence file of the first binding the read-ahead placed; placed is dereferenced,
    // so the test asserts it is set first.
    const auto sequenceFile = [](const ProfileStore::LoadedProfile& loaded) {
        return std::get<KeySequenceTrigger>((*loaded.placed)[0]->trigger.kind).file;
    };
    put("a", profile("A", {binding(keySequence("sequences/mine.json"), action("maximize"))}));
    putInProfile("a", "sequences/mine.json", sequence("mine", 0.3, {{1, {}}}));
    store.bootstrap();
    store.readAhead();
    auto listing = ProfileResolver::list(store).value();
    // The placed bindings are taken before the listing is moved into merge, so the pointers can be
    // compared afterwards.
    const auto placed = listing.loaded.at(0).placed;
    ASSERT_TRUE(placed);
    EXPECT_EQ(sequenceFile(listing.loaded[0]), (dir("a") / "sequences/mine.json").string());
    const auto launched = ProfileResolver::merge(std::move(listing));
    // The merge holds the very binding the read-ahead placed rather than a copy of it.
    EXPECT_EQ(launched.resolved.at(0).binding, placed->at(0));

    // After a save the read-ahead's placement no longer applies; the new sequence file must
    // appear, made absolute.
    put("a", profile("A", {binding(keySequence("sequences/theirs.json"), action("center"))}));
    putInProfile("a", "sequences/theirs.json", sequence("theirs", 0.3, {{2, {}}}));
    const auto saved = resolve();
    EXPECT_THAT(origins(saved), ElementsAre("a A center window"));
    EXPECT_EQ(std::get<KeySequenceTrigger>(saved.resolved.at(0).binding->trigger.kind).file,
              (dir("a") / "sequences/theirs.json").string());
}

// The merge makes paths absolute in its own copies: the profiles the store keeps decoded, and the next merge
// takes, stay as their files say.
TEST_F(ProfileResolverTest, AMergeLeavesTheProfilesAsTheStoreReadThem) {
    put("a", profile("A", {binding(keySequence("sequences/mine.json"), action("maximize"))}));
    putInProfile("a", "sequences/mine.json", sequence("mine", 0.3, {{1, {}}}));
    // Two resolves of the same store must give equal results, which only holds if the first did
    // not rewrite the decoded profile in place.
    const auto first = resolve();
    const auto second = resolve();

    const auto file = [](const ProfileBinding& binding) {
        return std::get<KeySequenceTrigger>(binding.trigger.kind).file;
    };
    EXPECT_EQ(file(*second.resolved.at(0).binding), (dir("a") / "sequences/mine.json").string());
    EXPECT_EQ(second.resolved, first.resolved);
    // The store's own decoded binding still holds the relative path from profile.json.
    EXPECT_EQ(file((*store.load()->front().profile)->bindings.at(0)), "sequences/mine.json");
}

// A merge refers to the bindings of the profile as the store keeps it decoded instead of copying them; only
// a binding whose files it places inside the profile's folder is a record of its own.
TEST_F(ProfileResolverTest, AMergeSharesTheDecodedBindingsItLeavesAsTheyAre) {
    put("a", profile("A", {binding(keyPress(4), action("maximize")),
                           binding(keySequence("sequences/mine.json"), action("center"))}));
    putInProfile("a", "sequences/mine.json", sequence("mine", 0.3, {{1, {}}}));
    const auto resolution = resolve();
    const auto& decoded = (*store.load()->front().profile)->bindings;

    ASSERT_EQ(resolution.resolved.size(), 2u);
    // The key-press binding needs no path change, so the merge points at the store's decoded
    // binding itself.
    EXPECT_EQ(resolution.resolved[0].binding.get(), &decoded.at(0));
    // The sequence binding gets an absolute file, so the merge holds its own copy instead.
    EXPECT_NE(resolution.resolved[1].binding.get(), &decoded.at(1));
    EXPECT_EQ(&resolution.bindings()[0], &decoded.at(0));
}

// An unreadable profile costs only its own bindings: the others merge and the grid comes from the next one.
TEST_F(ProfileResolverTest, AProfileThatCannotBeLoadedIsSkippedWithALogLineThatSaysWhy) {
    // Profile a is valid JSON but names an unknown trigger type, while d is malformed JSON; the
    // two log lines show a JSON path for the first and a line and column for the second.
    put("a", "{ \"bindings\": [ { \"trigger\": { \"type\": \"swipe\" } } ] }");
    put("b", profile("B", {binding(swipe(3, "up"), action("center"))}, twoRows));
    put("c", profile("C", {binding(swipe(3, "down"), action("maximize"))}));
    put("d", "{\n  \"bindings\": [\n    {\"trigger\": }\n  ]\n}");
    const auto resolution = resolve();

    EXPECT_THAT(origins(resolution), ElementsAre("b B center window", "c C maximize window"));
    // Profile a would come first, but it fails to load, so the grid is taken from b.
    EXPECT_EQ(resolution.grid, grid(twoRows));
    EXPECT_THAT(
        activity(),
        ElementsAre("Profiles: cannot load 'a' — skipped: bindings[0].trigger.type: unknown trigger "
                    "type 'swipe'",
                    "Profiles: cannot load 'd' — skipped: line 3, column 17: expected a value, found '}'"));
}

TEST_F(ProfileResolverTest, AnIndexThatCannotBeReadIsNoEmptyLibrary) {
    put("a", profile("A", {binding(swipe(3, "up"), action("maximize"))}));
    store.bootstrap();
    // The exclusive lock blocks reads too, so listing the index fails after indexWaitMs with
    // SQLite's message rather than yielding an empty library.
    const auto lock = lockedIndex();
    EXPECT_EQ(ProfileResolver::resolve(store), tl::unexpected(std::string("database is locked")));
}

TEST_F(ProfileResolverTest, TheGridIsThatOfTheFirstEnabledProfileThatLoads) {
    struct Case {
        const char* name;
        bool firstEnabled;
        bool firstHasGrid;
        bool secondHasGrid;
        bool expectTwoRows;
    };
    const Case cases[] = {
        {"disabled first with a grid, second without", false, true, false, false},
        {"first without a grid, second with one", true, false, true, false},
        {"first with a grid", true, true, false, true},
    };
    // Each case builds its own ProfileLibrary in a separate folder, since the fixture's store
    // would carry state from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileLibrary library;
        library.put("a", profile("A", {}, c.firstHasGrid ? std::optional(twoRows) : std::nullopt));
        library.put("b", profile("B", {}, c.secondHasGrid ? std::optional(twoRows) : std::nullopt));
        library.store.bootstrap();
        // setEnabled takes the flag before the id; only a is changed, and b stays enabled.
        library.store.setEnabled(c.firstEnabled, "a");
        // The second case shows that an enabled first profile without a grid still decides: the
        // result is the default grid, not b's.
        EXPECT_EQ(ProfileResolver::resolve(library.store).value().grid,
                  c.expectTwoRows ? grid(twoRows) : GridSpec::default_());
    }
}

// With every profile disabled there is nothing to merge, the grid falls back to the default, and
// nothing is logged, since no load failed.
TEST_F(ProfileResolverTest, AnAllDisabledLibraryResolvesToNothing) {
    put("a", profile("A", {binding(swipe(3, "up"), action("maximize"))}, twoRows));
    store.bootstrap();
    store.setEnabled(false, "a");
    const auto resolution = ProfileResolver::resolve(store).value();
    EXPECT_THAT(resolution.resolved, IsEmpty());
    EXPECT_THAT(resolution.conflicts, IsEmpty());
    EXPECT_EQ(resolution.grid, GridSpec::default_());
    EXPECT_THAT(activity(), IsEmpty());
}

// absolutized joins relative sequence, shell and AppleScript files onto the folder. Absolute
// paths, paths starting with "~", openFile paths and empty files are left as they were.
TEST(ProfileResolverPaths, RelativeSequenceAndScriptFilesAreMadeAbsolute) {
    struct Case {
        Json binding;
        Json expected;
    };
    const Json open = {{"type", "openFile"}, {"path", "docs/a.txt"}};
    const Case cases[] = {
        {binding(keySequence("sequences/copy.json"), action("maximize")),
         binding(keySequence("/p/work/sequences/copy.json"), action("maximize"))},
        {binding(keyPress(1), {{"type", "shellFile"}, {"file", "scripts/x.sh"}, {"args", "a b"}}),
         binding(keyPress(1), {{"type", "shellFile"}, {"file", "/p/work/scripts/x.sh"}, {"args", "a b"}})},
        {binding(keyPress(1), {{"type", "appleScriptFile"}, {"file", "s.scpt"}}),
         binding(keyPress(1), {{"type", "appleScriptFile"}, {"file", "/p/work/s.scpt"}})},
        {binding(keyPress(1), {{"type", "shellFile"}, {"file", "/opt/x.sh"}}),
         binding(keyPress(1), {{"type", "shellFile"}, {"file", "/opt/x.sh"}})},
        {binding(keySequence("~/s.json"), action("maximize")),
         binding(keySequence("~/s.json"), action("maximize"))},
        {binding(keyPress(1), open), binding(keyPress(1), open)},
        // No file chosen: left for the executor to say so, not turned into the profile's folder.
        {binding(keyPress(1), {{"type", "shellFile"}, {"file", ""}}),
         binding(keyPress(1), {{"type", "shellFile"}, {"file", ""}})},
        {binding(keyPress(1), {{"type", "appleScriptFile"}, {"file", ""}}),
         binding(keyPress(1), {{"type", "appleScriptFile"}, {"file", ""}})},
        {binding(keySequence(""), action("maximize")), binding(keySequence(""), action("maximize"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.binding.dump());
        const auto in = ProfileBinding::fromJson(c.binding, JsonPath()).value();
        // Comparing the re-encoded JSON checks every field of the binding, not only the file.
        EXPECT_EQ(absolutized(in, "/p/work").toJson(), c.expected);
    }
}

} // namespace
} // namespace fw
