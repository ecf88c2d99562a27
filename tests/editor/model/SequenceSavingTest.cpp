/*
 * Exercises saveSequence. It turns a SequenceDraft and an edit context into a JSON file under the
 * profile's sequences folder and returns the path as stored, relative to the profile when inside
 * it. Each outcome is logged, and the reload hook is called only on success. The fixture builds
 * SequenceSaveServices from a temporary profile folder, a set of shared files and counters, so
 * each case can check the chosen file, the bytes written and the callbacks fired. The later suites
 * drive the same function through EditorRig. There the editor state decides which files count as
 * shared, and a profile save removes files the editor made that nothing refers to.
 */
#include "editor/model/SequenceSaving.h"

#include "base/FileIo.h"
#include "editor/model/EditorRig.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace fw {
namespace {

namespace fs = std::filesystem;

// The two keystrokes every draft here records, listed as key code, modifiers, down time, up time
// and key-up requirement. The second has no up time, and the saved JSON in the first case shows
// that an empty up time is left out of the file.
const std::vector<SequenceKeystroke> copyPaste{
    {8, std::vector{ModifierName::command}, 0, 0.1, true},
    {9, std::vector{ModifierName::command, ModifierName::shift}, 0.35, std::nullopt, false},
};

SequenceDraft draft(std::string name) {
    // The name, then the three timings; the saved JSON shows 0.25 as minPauseBeforeFirstKeystroke,
    // 0.5 as maxPauseBetweenKeystrokes and 1 as minSequenceDuration.
    return {std::move(name), 0.25, 0.5, 1, copyPaste};
}

SequenceEditContext editing(std::string file) {
    // Each call gets fresh random ids; file is the sequence path the binding has stored, empty
    // when it has none yet.
    return {Uuid::random(), Uuid::random(), std::move(file), {}};
}

std::string contents(const fs::path& file) {
    // Gives "<missing>" when the file cannot be read, so a comparison reports the absence instead
    // of stopping the case.
    return readFile(file).value_or("<missing>");
}

class SequenceSavingTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // The profile sits two levels inside the temporary folder, so a relative ../x.json from it
    // lands in config and ../../x.json in the temporary folder itself.
    fs::path profile = folder / "config" / "p";
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::now(); }};
    // Stored relative paths the shared check reports as used elsewhere; cases add to it to force a
    // save onto a new name.
    std::set<std::string> sharedFiles;
    // Counts calls of the reload hook, which a failed save must leave at zero.
    int reloads = 0;

    // Every path passed to the made-file callback, in call order.
    std::vector<fs::path> made;
    // Services in order: profile folder, log, reload hook, shared-file check looking the given
    // string up in sharedFiles, and the made-file callback.
    SequenceSaveServices services() {
        return {profile, log, [this] { ++reloads; },
                [this](const std::string& file) { return sharedFiles.contains(file); },
                [this](const fs::path& file) { made.push_back(file); }};
    }
    tl::expected<std::string, std::string> save(const SequenceDraft& sheet, const std::string& file,
                                                std::optional<fs::path> destination = std::nullopt) {
        // A null destination is a plain Save, which picks or reuses a file under sequences; a path
        // is Save As to exactly that file.
        return saveSequence(sheet, editing(file), destination, services());
    }
};

TEST_F(SequenceSavingTest, ANewSequenceIsWrittenSortedAndPrettyUnderItsNameAndTheEngineReloaded) {
    // Surrounding spaces and tabs are trimmed: the stored name keeps its case as Copy, while the
    // file name is lowercased to copy.json.
    const auto stored = save(draft("  Copy\t"), "");

    ASSERT_EQ(stored, "sequences/copy.json");
    // Keys are written in alphabetical order at every level with two-space indentation,
    // whole-number timings keep a .0, and the second keystroke has no upAt.
    EXPECT_EQ(contents(profile / "sequences" / "copy.json"), R"({
  "autoNamed": false,
  "keystrokes": [
    {
      "downAt": 0.0,
      "keyCode": 8,
      "modifiers": [
        "command"
      ],
      "requireKeyUp": true,
      "upAt": 0.1
    },
    {
      "downAt": 0.35,
      "keyCode": 9,
      "modifiers": [
        "command",
        "shift"
      ],
      "requireKeyUp": false
    }
  ],
  "maxPauseBetweenKeystrokes": 0.5,
  "minPauseBeforeFirstKeystroke": 0.25,
  "minSequenceDuration": 1.0,
  "name": "Copy"
})");
    // One log line gives the name, the stored path and the keystroke count.
    EXPECT_EQ(logMessages(log),
              std::vector<std::string>{"Sequence 'Copy' saved → sequences/copy.json (2 keystrokes)"});
    EXPECT_EQ(reloads, 1);
}

TEST_F(SequenceSavingTest, ABlankNameIsMadeFromTheKeysWithSymbolsAndTheFileNameWithPlainWords) {
    // typed is the draft name; name and autoNamed are what sequenceDefinition makes of it, and
    // proposal is the file name sequenceFileProposal suggests.
    struct Case {
        std::string typed;
        std::string name;
        bool autoNamed;
        std::string proposal;
    };
    // A blank name gets the keys' display name with autoNamed true, while the file name uses plain
    // words. A typed name keeps its inner spacing and accented letters, and its file name is
    // lowercased with a run of spaces joined into one hyphen ("Été  2" gives été-2.json). A name
    // without letters or digits falls back to sequence.json.
    const std::vector<Case> cases{
        {"", "Super+C Shift+Super+V", true, "cmd-c-cmd-shift-v.json"},
        {"   ", "Super+C Shift+Super+V", true, "cmd-c-cmd-shift-v.json"},
        {" \tÉté  2 ", "Été  2", false, "été-2.json"},
        {"Line\n", "Line\n", false, "line.json"}, // only spaces and tabs are trimmed
        {"⌘ ⇧", "⌘ ⇧", false, "sequence.json"},
    };
    for (const auto& c : cases) {
        const auto definition = sequenceDefinition(draft(c.typed));
        EXPECT_EQ(definition.name, c.name) << c.typed;
        EXPECT_EQ(definition.autoNamed, c.autoNamed) << c.typed;
        EXPECT_EQ(sequenceFileProposal(draft(c.typed)), c.proposal) << c.typed;
    }
    // A single space trims to nothing, so the save takes its file name from the keys.
    EXPECT_EQ(save(draft(" "), ""), "sequences/cmd-c-cmd-shift-v.json");

    SequenceDraft shiftTwice = draft("");
    // Both keystrokes use the same key code with no modifiers and no key-up requirement.
    shiftTwice.keystrokes = {{56, std::nullopt, 0, 0.05, std::nullopt},
                             {56, std::nullopt, 0.2, 0.25, std::nullopt}};
    EXPECT_EQ(sequenceDefinition(shiftTwice).name, "Shift Shift");
    // With no modifiers the file name follows the shown name, lowercased and hyphenated.
    EXPECT_EQ(save(shiftTwice, ""), "sequences/shift-shift.json") << "named as the keys are shown";
}

TEST_F(SequenceSavingTest, TheEditorStartsWithTheFilesValuesButNeverShowsAnAutomaticName) {
    // An automatic name is dropped so the sheet's name box starts empty, while the timings and
    // keystrokes carry over unchanged.
    KeySequenceDefinition definition{"⌘ C", true, 0.25, 0.5, 1, copyPaste};
    EXPECT_EQ(SequenceDraft::from(definition), draft(""));
    definition.autoNamed = false;
    EXPECT_EQ(SequenceDraft::from(definition).name, "⌘ C");
}

TEST_F(SequenceSavingTest, ANewFileTakesTheFirstFreeNumber) {
    // copy-paste.json and -2 exist on disk, and -3 is claimed by sharedFiles without existing, so
    // numbering skips all three. In the name, the slash becomes a hyphen and the exclamation mark
    // is dropped.
    const auto first = folder.put(profile / "sequences" / "my-copy-paste.json", "one");
    folder.put(profile / "sequences" / "my-copy-paste-2.json", "two");
    sharedFiles.insert("sequences/my-copy-paste-3.json"); // named by a binding, though missing

    EXPECT_EQ(save(draft("My Copy/Paste!"), ""), "sequences/my-copy-paste-4.json");
    EXPECT_TRUE(fs::exists(profile / "sequences" / "my-copy-paste-4.json"));
    // Choosing a new number leaves the existing files untouched.
    EXPECT_EQ(contents(first), "one");
}

TEST_F(SequenceSavingTest, TheBindingsOwnFileIsReplacedInPlaceUnlessSomethingElseUsesIt) {
    const auto own = folder.put(profile / "sequences" / "old.json", "old");

    // A binding's own file that nothing else uses is rewritten even under a new name, and the
    // stored path comes back without the ./ segment.
    EXPECT_EQ(save(draft("Renamed"), "sequences/./old.json"), "sequences/old.json");
    EXPECT_EQ(sequenceDefinition(draft("Renamed")), KeySequenceDefinition::load(own));
    EXPECT_EQ(fs::directory_iterator(profile / "sequences")->path(), own); // and nothing else written

    folder.put(profile / "sequences" / "old.json", "old");
    sharedFiles.insert("sequences/old.json");
    // Once old.json is reported as shared, it keeps its contents and the save writes the next free
    // numbered name.
    EXPECT_EQ(save(draft("Old"), "sequences/old.json"), "sequences/old-2.json");
    EXPECT_EQ(contents(own), "old");
    EXPECT_EQ(KeySequenceDefinition::load(profile / "sequences" / "old-2.json")->name, "Old");
}

TEST_F(SequenceSavingTest, AStoredPathOutsideTheProfileIsNeverWrittenThrough) {
    // These two files sit where ../../x.json and ../x.json resolve from the profile; both must
    // keep their contents.
    const auto outside = folder.put("x.json", "keep");
    const auto beside = folder.put("config/x.json", "keep");
    // An absolute path, a tilde path and three paths climbing out of the profile. None counts as
    // the binding's own file, so each save writes a new name under sequences.
    for (const std::string& file : {outside.string(), std::string("~/x.json"), std::string("../x.json"),
                                    std::string("../../x.json"), std::string("sequences/../../x.json")}) {
        const auto stored = save(draft("Safe"), file);
        ASSERT_TRUE(stored) << file;
        EXPECT_TRUE(stored->starts_with("sequences/safe")) << file;
        EXPECT_TRUE(fs::exists(profile / *stored)) << file;
    }
    EXPECT_EQ(contents(outside), "keep");
    EXPECT_EQ(contents(beside), "keep");
    // No folder named ~ appears inside the profile either.
    EXPECT_FALSE(fs::exists(profile / "~"));
}

TEST_F(SequenceSavingTest, ASequencesFolderLinkedOutOfTheProfileIsRefused) {
    fs::create_directories(profile);
    fs::create_directories(folder / "elsewhere");
    // sequences is a link to a folder outside the profile, so the save must check where the folder
    // really leads before writing anything.
    fs::create_directory_symlink(folder / "elsewhere", profile / "sequences");

    const auto stored = save(draft("Copy"), "");
    // The failure names the folder rather than the file. It is both the returned error and the
    // only log line.
    const std::string line = "Sequence save FAILED (" + (profile / "sequences").string() +
                             "): the folder leads out of the profile folder";
    EXPECT_EQ(stored, tl::unexpected(line));
    EXPECT_EQ(logMessages(log), std::vector{line});
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
    EXPECT_EQ(reloads, 0);
}

TEST_F(SequenceSavingTest, AWriteFailureIsLoggedWithTheFullPathAndNothingElseHappens) {
    // A plain file sits where the sequences folder should be, so writing fails. Only the prefix is
    // checked, because the reason after it comes from the file system.
    folder.put(profile / "sequences", "a file where the folder should be");

    const auto stored = save(draft("Copy"), "");
    ASSERT_FALSE(stored);
    const std::string prefix =
        "Sequence save FAILED (" + (profile / "sequences" / "copy.json").string() + "): ";
    EXPECT_TRUE(stored.error().starts_with(prefix)) << stored.error();
    EXPECT_EQ(logMessages(log), std::vector{stored.error()});
    EXPECT_EQ(reloads, 0);
}

TEST_F(SequenceSavingTest, SaveAsStoresAChosenFileRelativeToTheProfileWhenInsideIt) {
    // Save As inside the profile stores a path relative to it even outside sequences, regardless
    // of the binding's current file. A target outside the profile is stored as its full path.
    EXPECT_EQ(save(draft("Copy"), "sequences/old.json", profile / "mine" / "a.json"), "mine/a.json");
    EXPECT_TRUE(fs::exists(profile / "mine" / "a.json"));
    const auto desktop = folder / "Desktop" / "a.json";
    EXPECT_EQ(save(draft("Copy"), "", desktop), desktop.string());
    EXPECT_TRUE(fs::exists(desktop));
}

TEST_F(SequenceSavingTest, OnlyANewlyNamedFileIsReportedAsMade) {
    EXPECT_EQ(save(draft("Copy"), ""), "sequences/copy.json");
    EXPECT_EQ(save(draft("Copy"), "sequences/copy.json"), "sequences/copy.json");
    EXPECT_EQ(save(draft("Copy"), "", profile / "sequences" / "chosen.json"), "sequences/chosen.json");
    // Only the first save picked a new name; rewriting the own file and Save As to a chosen path
    // never reach the made-file callback.
    EXPECT_EQ(made, std::vector{profile / "sequences" / "copy.json"});
}

TEST(SequencePathsTest, AFileInsideTheProfileFolderIsStoredRelativeToIt) {
    // Each tuple is a file, the profile folder and the expected stored string. Dot and dot-dot
    // segments are resolved on both sides, and a trailing slash on the profile is ignored. A
    // folder whose name merely starts with the profile's name, like p-2, is not inside it, and
    // outside files come back absolute and normalized.
    const std::vector<std::tuple<fs::path, fs::path, std::string>> cases{
        {"/c/p/sequences/a.json", "/c/p", "sequences/a.json"},
        {"/c/p/sequences/a.json", "/c/p/", "sequences/a.json"},
        {"/c/p/./sequences/a.json", "/c/./p", "sequences/a.json"},
        {"/c/p/x/../sequences/a.json", "/c/p", "sequences/a.json"},
        {"/home/me/Desktop/a.json", "/c/p", "/home/me/Desktop/a.json"},
        {"/c/p-2/a.json", "/c/p", "/c/p-2/a.json"},
        {"/c/p/../q/a.json", "/c/p", "/c/q/a.json"},
    };
    for (const auto& [file, profile, stored] : cases) {
        EXPECT_EQ(relativeToConfig(file, profile), stored) << file;
    }
}

// EditorRig supplies the editor state, profile writing, open, idAt and the engine reload counter.
class SequenceSharingTest : public ::testing::Test, protected EditorRig {};

TEST_F(SequenceSharingTest, AFileIsSharedWhenAnotherBindingOrTheSavedProfileUsesIt) {
    using namespace ProfileJson;
    // Two bindings share a.json and one uses b.json; the binding added below gets a key-sequence
    // trigger with no file.
    put("p", profile("P", {binding(keySequence("sequences/a.json"), action("sleep")),
                           binding(keySequence("sequences/a.json"), action("maximize")),
                           binding(keySequence("sequences/b.json"), action("sleep"))}));
    open();
    state->addBinding();
    state->setTriggerKind("keySequence", idAt(3));

    // a.json counts as shared for binding 0 because binding 1 uses it, with the ./ segment
    // ignored.
    EXPECT_TRUE(state->sequenceFileShared(idAt(0), "sequences/./a.json"));
    // b.json is used by no other binding but still counts as shared, because the saved profile
    // names it.
    EXPECT_TRUE(state->sequenceFileShared(idAt(2), "sequences/b.json")); // "Revert" brings it back
    EXPECT_FALSE(state->sequenceFileShared(idAt(3), "sequences/c.json"));

    // A file this editing session made for the new binding alone is rewritten in place.
    state->openSequenceEditor(idAt(3), true);
    const auto request = *state->sequenceEditing();
    const auto first =
        saveSequence(draft("New"), request, std::nullopt, state->sequenceSaveServices(idAt(3)));
    ASSERT_EQ(first, "sequences/new.json");
    // The binding points at new.json only in unsaved state, so the file stays private to this
    // session and the next save rewrites it in place.
    state->applySequenceFile(*first, std::nullopt, idAt(3));
    state->openSequenceEditor(idAt(3), false);
    EXPECT_EQ(saveSequence(draft("New"), *state->sequenceEditing(), std::nullopt,
                           state->sequenceSaveServices(idAt(3))),
              "sequences/new.json");
    // Both sheet saves went through the rig's reload hook.
    EXPECT_EQ(engineReloads, 2);

    // Once the profile refers to it, the next save moves the binding to a copy.
    ASSERT_EQ(state->saveAndReload(), EditorState::SaveOutcome::saved);
    state->openSequenceEditor(idAt(3), false);
    const auto copy = saveSequence(draft("New"), *state->sequenceEditing(), std::nullopt,
                                   state->sequenceSaveServices(idAt(3)));
    // After saveAndReload the saved profile names new.json, so it counts as shared and the save
    // picks new-2.json.
    EXPECT_EQ(copy, "sequences/new-2.json");
}

class MadeSequenceFilesTest : public ::testing::Test, protected EditorRig {
protected:
    // What the sequence sheet's Save does for the binding at that place of the list.
    std::string resave(std::size_t index, const char* name) {
        state->openSequenceEditor(idAt(index), false);
        const auto stored = saveSequence(draft(name), *state->sequenceEditing(), std::nullopt,
                                         state->sequenceSaveServices(idAt(index)));
        // value() throws if the save failed, rather than pointing the binding at an empty path.
        state->applySequenceFile(stored.value(), std::nullopt, idAt(index));
        return *stored;
    }
    // Checks a path relative to the folder of the profile with that id.
    bool exists(const std::string& id, const char* relative) const { return fs::exists(dir(id) / relative); }
};

TEST_F(MadeSequenceFilesTest, ASaveRemovesTheFilesTheEditorMadeThatNothingRefersToAnyMore) {
    using namespace ProfileJson;
    put("p", profile("P", {binding(keySequence("sequences/mine.json"), action("sleep"))}));
    // mine.json is placed directly, not made by the editor, so no profile save may remove it.
    putInProfile("p", "sequences/mine.json", "the user's own file");
    open();

    EXPECT_EQ(resave(0, "Tap"), "sequences/tap.json");
    ASSERT_EQ(state->saveAndReload(), EditorState::SaveOutcome::saved);
    EXPECT_TRUE(exists("p", "sequences/mine.json")) << "a file the user placed is never removed";
    // The duplicate at index 1 also refers to tap.json.
    state->duplicate(idAt(0));

    // tap.json is now used by the copy and named by the saved profile, so the original binding
    // moves to tap-2.json.
    EXPECT_EQ(resave(0, "Tap"), "sequences/tap-2.json");
    state->saveAndReload();
    EXPECT_TRUE(exists("p", "sequences/tap.json")) << "the copy still refers to it";

    // With the copy removed, nothing refers to the editor-made tap.json and the profile save
    // deletes it, while tap-2.json stays in use.
    state->remove(idAt(1));
    state->saveAndReload();
    EXPECT_FALSE(exists("p", "sequences/tap.json"));
    EXPECT_TRUE(exists("p", "sequences/tap-2.json"));
    // tap-2.json is named by the saved profile and so counts as shared, while tap.json is free
    // again. The save reuses tap.json, and the next profile save removes tap-2.json.
    EXPECT_EQ(resave(0, "Tap"), "sequences/tap.json");
    state->saveAndReload();
    EXPECT_FALSE(exists("p", "sequences/tap-2.json"));
    // Exactly two removals are logged, one for each editor-made file that lost its last reference.
    EXPECT_EQ(std::ranges::count_if(
                  logMessages(eventLog),
                  [](const std::string& line) { return line.starts_with("Sequence file removed"); }),
              2);
    EXPECT_TRUE(exists("p", "sequences/mine.json"));
}

TEST_F(MadeSequenceFilesTest, FilesMadeForAnotherProfileOrKeptByAnUnsavedBindingStay) {
    using namespace ProfileJson;
    put("p", profile("P", {binding(keySequence("sequences/a.json"), action("sleep"))}));
    put("q", profile("Q"));
    open();
    state->requestSwitch("p");
    // made.json is created for p's binding, and switching away then discards that unsaved change.
    resave(0, "Made");
    state->requestSwitch("q");
    state->confirmSwitchDiscarding();
    ASSERT_EQ(state->currentProfileID(), "q");
    // Saving while q is current never touches files that p's editing made.
    state->saveAndReload();
    EXPECT_TRUE(exists("p", "sequences/made.json"));

    // Back in its profile, the file goes; a binding that cannot be saved yet still holds a file, though.
    state->requestSwitch("p");
    // p's saved binding still names a.json, so this save finds made.json unreferenced and removes
    // it.
    state->saveAndReload();
    EXPECT_FALSE(exists("p", "sequences/made.json"));
    EXPECT_EQ(resave(0, "Made"), "sequences/made.json");
    // The pressKey action leaves the binding unsaveable, but its unsaved reference still keeps
    // made.json on disk.
    state->setActionKind("pressKey", idAt(0));
    state->saveAndReload();
    EXPECT_TRUE(exists("p", "sequences/made.json"));
    state->setActionKind("sleep", idAt(0));
    // Back to a saveable action and a.json, nothing refers to made.json, so the save removes it.
    state->applySequenceFile("sequences/a.json", std::nullopt, idAt(0));
    state->saveAndReload();
    EXPECT_FALSE(exists("p", "sequences/made.json"));
}

} // namespace
} // namespace fw
