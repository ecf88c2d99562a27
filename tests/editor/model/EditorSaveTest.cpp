/*
 * Checks what saving from the editor state writes and when it holds back. It covers profile.json,
 * the gesture and palm tuning in the store, engine reloads counted by the rig, and the log lines
 * saveLines() keeps. Also covered are the bundling of shell scripts into the profile folder and
 * the renaming of sequence files after their content. Some saves ask through mouseAdvice before
 * writing: a risky click, a file changed outside the editor, or a write that cannot replace what
 * is on disk. Others fail or refuse outright, leaving the file, the engine and the dirty flag as
 * they were. Results are read back from disk through fileText and stored, and from the state.
 */
#include "base/FileIo.h"
#include "editor/model/EditorRig.h"
#include "editor/model/ValueMaking.h"
#include "support/LogMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using namespace ProfileJson;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Builds a shellFile action for a path, the way it is stored in a profile file.
Json scriptFile(const std::string& file) {
    return {{"type", "shellFile"}, {"file", file}};
}

class EditorSaveTest : public ::testing::Test, protected EditorRig {
protected:
    // Returns "(none)" when profile.json cannot be read, so a missing file shows up as distinct
    // text in a comparison.
    std::string fileText(const std::string& id) {
        return readFile(dir(id) / "profile.json").value_or("(none)");
    }
    Json stored(const std::string& id) { return Json::parse(fileText(id)); }
    // Keeps only the editor's save, sequence and profile-editor lines, so the expectations ignore
    // any other log traffic.
    std::vector<std::string> saveLines() {
        std::vector<std::string> lines;
        for (const auto& line : logMessages(eventLog)) {
            if (line.starts_with("Profile editor") || line.starts_with("Save") ||
                line.starts_with("Sequence")) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // Both helpers dereference without checking, so the binding must hold a "file" value.
    std::string scriptOf(std::size_t index) { return *stringValue(at(index).actionValues, "file"); }
    std::string sequenceOf(std::size_t index) { return *stringValue(at(index).triggerValues, "file"); }
};

// One save is checked to write sorted, pretty JSON, store the long-touch tuning and change the
// index row's hash. It must also reload the engine once, clear dirty and log one line.
TEST_F(EditorSaveTest, SavingWritesTheProfileStoresTheTuningAndReloadsTheEngine) {
    put("p", profile("P", {binding(swipe(3, "up"), action("maximize"))}));
    open();
    const auto hashBefore = rows().at(0).hash;
    edit(0, [](EditableBinding& b) {
        b.actionKind = "openURL", b.actionValues = {{"url", text("https://a.b/c")}};
    });
    GestureSettings tuning;
    tuning.longTouchMs = 650.0;
    state->setGestures(tuning);

    EXPECT_EQ(state->saveAndReload(), EditorState::SaveOutcome::saved);
    EXPECT_THAT(fileText("p"), HasSubstr("\"url\": \"https://a.b/c\"")) << "pretty, slashes unescaped";
    EXPECT_EQ(stored("p"),
              Json::parse(R"({"bindings": [{"action": {"type": "openURL", "url": "https://a.b/c"},
        "trigger": {"device": "trackpad", "direction": "up", "fingers": 3, "type": "gesture"}}], "name": "P"})"));
    // Sorted keys put "bindings" ahead of "name" in the text.
    EXPECT_LT(fileText("p").find("\"bindings\""), fileText("p").find("\"name\"")) << "sorted keys";
    EXPECT_EQ(store.gestureSettings().longTouchMs, 650.0);
    EXPECT_NE(rows().at(0).hash, hashBefore);
    EXPECT_EQ(engineReloads, 1);
    EXPECT_FALSE(state->dirty());
    EXPECT_THAT(saveLines(), ElementsAre("Profile editor: saved 1 bindings to 'p' — engine reloaded"));
}

// The grid is written only when it differs from GridSpec::default_(). Setting it back to the
// default removes the key again.
TEST_F(EditorSaveTest, TheDefaultGridIsLeftOutOfTheFile) {
    put("p", profile("P"));
    open();
    state->saveAndReload();
    EXPECT_FALSE(stored("p").contains("grid"));
    state->setGrid(GridSpec{{0.5}, {0.5}});
    state->saveAndReload();
    EXPECT_EQ(stored("p")["grid"], Json::parse(R"({"rowDividers": [0.5], "columnDividers": [0.5]})"));
    state->setGrid(GridSpec::default_());
    state->saveAndReload();
    EXPECT_FALSE(stored("p").contains("grid"));
}

// A keyPress binding with no recorded key counts as incomplete. It stays in the editor but not in
// the file. The log counts all 4 as saved and then reports the 1 left out.
TEST_F(EditorSaveTest, IncompleteBindingsStayInTheEditorButNotInTheFile) {
    put("p",
        profile("P", {binding(swipe(3, "up"), action("maximize")), binding(swipe(4, "up"), action("sleep")),
                      binding(keyPress(1), action("hideApp"))}));
    open();
    state->addBinding();
    state->setTriggerKind("keyPress", idAt(3));
    state->setActionKind("sleep", idAt(3)); // the key was never recorded
    state->saveAndReload();
    EXPECT_EQ(stored("p")["bindings"].size(), 3u);
    EXPECT_EQ(state->bindings().size(), 4u);
    EXPECT_THAT(
        saveLines(),
        ElementsAre("Profile editor: saved 4 bindings to 'p' — engine reloaded",
                    "Profile editor: 1 incomplete binding(s) left out of the file until they are complete"));
}

// Bindings that were incomplete when read, but untouched, are written back exactly as stored, the
// disabled one included.
TEST_F(EditorSaveTest, StoredBindingsNobodyTouchedAreWrittenBackAsStored) {
    const Json unrecorded = binding(keySequence(""), action("sleep"));
    const Json quiet = binding(keySequence(""), action("hideApp"), false);
    put("p", profile("P", {unrecorded, binding(swipe(3, "up"), action("maximize")), quiet}));
    open();
    ASSERT_EQ(state->bindings().size(), 3u);
    EXPECT_EQ(
        state->sentence(at(0)),
        "Record the key sequence to complete this binding — it won't fire and won't be saved until then.");

    edit(1, [](EditableBinding& b) { b.name = "Max"; });
    ASSERT_EQ(state->saveAndReload(), EditorState::SaveOutcome::saved);
    EXPECT_EQ(stored("p")["bindings"][0], unrecorded);
    EXPECT_EQ(stored("p")["bindings"][1]["name"], "Max");
    EXPECT_EQ(stored("p")["bindings"][2], quiet);
    EXPECT_THAT(saveLines(), ElementsAre("Profile editor: saved 3 bindings to 'p' — engine reloaded"));

    // Edited back to what was read, a binding is untouched again; edited, it waits until it is complete.
    edit(0, [](EditableBinding& b) { b.name = "Soon"; });
    edit(0, [](EditableBinding& b) { b.name = ""; });
    // Changing the action makes the disabled sequence binding edited but still incomplete, so this
    // save leaves it out: the file drops from 3 to 2 bindings.
    edit(2, [](EditableBinding& b) { b.actionKind = "lockScreen"; });
    state->saveAndReload();
    ASSERT_EQ(stored("p")["bindings"].size(), 2u);
    EXPECT_EQ(stored("p")["bindings"][0], unrecorded);
    EXPECT_EQ(stored("p")["bindings"][1]["name"], "Max");
    EXPECT_EQ(state->bindings().size(), 3u);
}

// Copies land in scripts/ under their own name. A second file of the same name but different
// content gets "-2" before the extension, or at the end when there is none. A file with the same
// content as an existing copy reuses it, so third/run.sh maps to scripts/run.sh.
TEST_F(EditorSaveTest, ScriptsFromElsewhereAreCopiedIntoTheProfile) {
    const auto home = folder / "home";
    folder.put("home/run.sh", "echo one");
    folder.put("other/run.sh", "echo two");
    folder.put("third/run.sh", "echo one");
    folder.put("a/Makefile", "one");
    folder.put("b/Makefile", "two");
    // HOME is pointed at the test folder only for the save, so "~/run.sh" resolves to home/run.sh,
    // and is put back afterwards.
    const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    put("p", profile("P", {binding(swipe(3, "up"), scriptFile("~/run.sh")),
                           binding(swipe(3, "down"), scriptFile((folder / "other/run.sh").string())),
                           binding(swipe(3, "left"), scriptFile((folder / "third/run.sh").string())),
                           binding(swipe(4, "up"), scriptFile((folder / "a/Makefile").string())),
                           binding(swipe(4, "down"), scriptFile((folder / "b/Makefile").string()))}));
    open();
    for (std::size_t i = 0; i < 5; ++i) {
        edit(i, [](EditableBinding& b) { b.actionValues.erase("noCopy"); }); // as if chosen with Choose…
    }
    state->saveAndReload();
    setenv("HOME", oldHome.c_str(), 1);

    EXPECT_EQ(scriptOf(0), "scripts/run.sh");
    EXPECT_EQ(scriptOf(1), "scripts/run-2.sh");
    EXPECT_EQ(scriptOf(2), "scripts/run.sh");
    EXPECT_EQ(scriptOf(3), "scripts/Makefile");
    EXPECT_EQ(scriptOf(4), "scripts/Makefile-2");
    EXPECT_EQ(readFile(dir("p") / "scripts/run-2.sh").value_or(""), "echo two");
    // Copies are made executable with mode 0755.
    EXPECT_EQ(fs::status(dir("p") / "scripts/run.sh").permissions(), fs::perms(0755));
    EXPECT_EQ(fs::status(dir("p") / "scripts/Makefile-2").permissions(), fs::perms(0755));
    EXPECT_EQ(stored("p")["bindings"][1]["action"]["file"], "scripts/run-2.sh");
    EXPECT_FALSE(state->dirty()) << "the snapshot holds the rewritten paths";
}

// A path that does not exist and a folder named like a script cannot be copied. Each keeps its
// path, with one log line before the save line.
TEST_F(EditorSaveTest, ScriptsThatCannotBeBundledKeepTheirPaths) {
    fs::create_directories(folder / "a-folder.sh");
    put("p", profile("P", {binding(swipe(3, "up"), scriptFile("/nowhere/x.sh")),
                           binding(swipe(3, "down"), scriptFile((folder / "a-folder.sh").string()))}));
    open();
    edit(0, [](EditableBinding& b) { b.actionValues.erase("noCopy"); });
    edit(1, [](EditableBinding& b) { b.actionValues.erase("noCopy"); });
    EXPECT_EQ(state->saveAndReload(), EditorState::SaveOutcome::saved);
    EXPECT_EQ(scriptOf(0), "/nowhere/x.sh");
    EXPECT_EQ(scriptOf(1), (folder / "a-folder.sh").string());
    EXPECT_THAT(
        saveLines(),
        ElementsAre(
            "Save: couldn't copy script /nowhere/x.sh into the config folder — keeping the original path",
            "Save: couldn't copy script " + (folder / "a-folder.sh").string() +
                " into the config folder — keeping the original path",
            "Profile editor: saved 2 bindings to 'p' — engine reloaded"));
}

// With noCopy set, a relative path inside the profile becomes absolute under its folder, and an
// absolute path stays. A path leading out of the folder is kept as written and logged. The fourth
// binding is not flagged and already points into scripts/, so it stays.
TEST_F(EditorSaveTest, ScriptsNotToCopyAreReferredToByTheirFullPath) {
    put("p", profile("P", {binding(swipe(3, "up"), scriptFile("tools/x.sh")),
                           binding(swipe(3, "down"), scriptFile("/usr/local/bin/y")),
                           binding(swipe(3, "left"), scriptFile("../../outside.sh")),
                           binding(swipe(3, "right"), scriptFile("scripts/kept.sh"))}));
    open();
    for (std::size_t i = 0; i < 3; ++i) {
        edit(i, [](EditableBinding& b) { b.actionValues["noCopy"] = true; });
    }
    state->saveAndReload();
    EXPECT_EQ(scriptOf(0), (dir("p") / "tools/x.sh").string());
    EXPECT_EQ(scriptOf(1), "/usr/local/bin/y");
    EXPECT_EQ(scriptOf(2), "../../outside.sh");
    EXPECT_EQ(scriptOf(3), "scripts/kept.sh");
    EXPECT_THAT(saveLines(),
                Contains("Save: script path ../../outside.sh leads out of the profile folder — keeping "
                         "it as it is"));
}

// Trace for sequence-3.json, named "Open Mail": open-mail.json holds another sequence and
// open-mail-2.json holds different keys. The file therefore becomes open-mail-3.json, and both
// bindings sharing it follow. mail.json and open-mail-2.json already match their content and stay.
// The auto-named file is renamed after its keystrokes.
TEST_F(EditorSaveTest, SequenceFilesAreNamedAfterTheirSequence) {
    put("p", profile("P", {binding(keySequence("sequences/sequence-3.json"), action("sleep")),
                           binding(keySequence("sequences/sequence-3.json"), action("lockScreen")),
                           binding(keySequence("sequences/mail.json"), action("hideApp")),
                           binding(keySequence("sequences/auto.json"), action("maximize")),
                           binding(keySequence("sequences/open-mail-2.json"), action("sleep"))}));
    putInProfile("p", "sequences/sequence-3.json", sequence("Open Mail", 0.3, {{46, {}}}));
    putInProfile("p", "sequences/mail.json", sequence("Mail", 0.3, {{46, {}}}));
    putInProfile("p", "sequences/open-mail.json", sequence("Taken", 0.3, {{1, {}}}));
    putInProfile("p", "sequences/open-mail-2.json", sequence("Open Mail", 0.3, {{2, {}}}));
    putInProfile("p", "sequences/auto.json",
                 R"({"name": "x", "autoNamed": true, "keystrokes": [{"keyCode": 0, "modifiers": ["command"],
                     "downAt": 0}, {"keyCode": 11, "downAt": 0.1}, {"keyCode": 8, "downAt": 0.2},
                     {"keyCode": 2, "downAt": 0.3}]})");
    open();
    const auto version = state->seqContentVersion();
    state->saveAndReload();

    EXPECT_EQ(sequenceOf(0), "sequences/open-mail-3.json");
    EXPECT_EQ(sequenceOf(1), "sequences/open-mail-3.json");
    EXPECT_EQ(sequenceOf(2), "sequences/mail.json");
    EXPECT_EQ(sequenceOf(3), "sequences/cmd-a-b-c-1.json");
    EXPECT_EQ(sequenceOf(4), "sequences/open-mail-2.json");
    // The old file is removed, and the file that held the wanted name is left untouched.
    EXPECT_FALSE(fs::exists(dir("p") / "sequences/sequence-3.json"));
    EXPECT_EQ(readFile(dir("p") / "sequences/open-mail.json").value_or(""),
              sequence("Taken", 0.3, {{1, {}}}));
    EXPECT_EQ(stored("p")["bindings"][0]["trigger"]["file"], "sequences/open-mail-3.json");
    // One save with renames raises seqContentVersion by one. The log lists the renames ahead of
    // the save line.
    EXPECT_EQ(state->seqContentVersion(), version + 1);
    EXPECT_THAT(saveLines(),
                ElementsAre("Sequence renamed: sequences/auto.json → sequences/cmd-a-b-c-1.json",
                            "Sequence renamed: sequences/sequence-3.json → sequences/open-mail-3.json",
                            "Profile editor: saved 5 bindings to 'p' — engine reloaded"));
    EXPECT_FALSE(state->dirty());
}

// A file named automatically before file names read as the keys do keeps working: the save names it after
// its keys and the binding follows it.
TEST_F(EditorSaveTest, AnAutomaticallyNamedFileOfAnEarlierNameIsNamedAfterItsKeys) {
    // A file auto-named under the older key-code style is renamed, and its content is moved
    // unchanged.
    put("p", profile("P", {binding(keySequence("sequences/key-56-key-56.json"), action("sleep"))}));
    const std::string shiftTwice = R"({"name": "Shift Shift", "autoNamed": true, "keystrokes": [
        {"keyCode": 56, "downAt": 0}, {"keyCode": 56, "downAt": 0.2}]})";
    putInProfile("p", "sequences/key-56-key-56.json", shiftTwice);
    open();
    state->saveAndReload();

    EXPECT_EQ(sequenceOf(0), "sequences/shift-shift.json");
    EXPECT_EQ(stored("p")["bindings"][0]["trigger"]["file"], "sequences/shift-shift.json");
    EXPECT_EQ(readFile(dir("p") / "sequences/shift-shift.json").value_or(""), shiftTwice);
    EXPECT_FALSE(fs::exists(dir("p") / "sequences/key-56-key-56.json"));
}

// A write that fails after confirming leaves everything unchanged: the sequence file is not
// renamed, the binding still points at s.json, and the engine is not reloaded. The editor stays
// dirty and a single SAVE FAILED line is logged.
TEST_F(EditorSaveTest, AFailedWriteLeavesTheFilesAndTheEngineAsTheyWere) {
    put("p", profile("P", {binding(keySequence("sequences/s.json"), action("sleep"))}));
    putInProfile("p", "sequences/s.json", sequence("Open Mail", 0.3, {{46, {}}}));
    open();
    edit(0, [](EditableBinding& b) { b.name = "Changed"; });
    // A folder where the file should be: the write cannot replace it.
    fs::remove(dir("p") / "profile.json");
    // Putting a file inside profile.json turns that path into a non-empty folder that a file write
    // cannot replace.
    folder.put("config/profiles/p/profile.json/blocker", "x");

    // The folder differs from what the editor read, so the save first asks as for a change made
    // elsewhere.
    EXPECT_EQ(state->saveAndReload(), EditorState::SaveOutcome::awaitingAdvice)
        << "the folder came from elsewhere";
    ASSERT_TRUE(state->mouseAdvice());
    state->mouseAdvice()->onConfirm();
    EXPECT_TRUE(fs::exists(dir("p") / "sequences/s.json"));
    EXPECT_FALSE(fs::exists(dir("p") / "sequences/open-mail.json"));
    EXPECT_EQ(sequenceOf(0), "sequences/s.json");
    EXPECT_EQ(engineReloads, 0);
    EXPECT_TRUE(state->dirty());
    ASSERT_EQ(saveLines().size(), 1u);
    EXPECT_THAT(saveLines()[0], HasSubstr("Profile editor: SAVE FAILED — "));
    EXPECT_THAT(state->saveFailure().value_or(""), HasSubstr("“P” was not saved: cannot "))
        << "the window tells the person";
}

// While the index is locked, saving fails in both the profile and the combined view. It leaves the
// file, the stored tuning and the engine untouched, keeps the editor dirty, logs the reason and
// explains it in saveFailure.
TEST_F(EditorSaveTest, ATuningThatCannotBeStoredFailsTheSaveAndKeepsTheEditsUnsaved) {
    put("p", profile("P", {binding(swipe(3, "up"), action("maximize"))}));
    open();
    const auto before = fileText("p");
    edit(0, [](EditableBinding& b) { b.name = "Changed"; });
    GestureSettings tuning;
    tuning.longTouchMs = 650.0;
    state->setGestures(tuning);
    for (const bool combined : {false, true}) {
        SCOPED_TRACE(combined ? "combined view" : "profile");
        if (combined) {
            // Switching while discarding drops the unsaved tuning, so it is set again to leave
            // something to save.
            state->setPendingSwitchID(combinedViewID);
            state->confirmSwitchDiscarding();
            state->setGestures(tuning);
        }
        {
            // The lock lives only inside this block. It is released before the final save, which
            // then succeeds and stores the tuning.
            const auto lock = lockedIndex();
            EXPECT_EQ(state->saveAndReload(), EditorState::SaveOutcome::failed);
        }
        EXPECT_EQ(fileText("p"), before);
        EXPECT_EQ(store.gestureSettings(), GestureSettings{});
        EXPECT_EQ(engineReloads, 0);
        EXPECT_TRUE(state->dirty());
        EXPECT_EQ(saveLines().back(), "Profile editor: SAVE FAILED — the tuning could not be stored in the "
                                      "profile index: database is locked");
        EXPECT_THAT(
            state->saveFailure().value_or(""),
            HasSubstr("” was not saved: the tuning could not be stored in the profile index: database "
                      "is locked.\n\nYour changes are still in the editor."));
        // Clearing the failure lets the next round check a message of its own.
        state->setSaveFailure(std::nullopt);
    }
    EXPECT_EQ(state->saveAndReload(), EditorState::SaveOutcome::saved);
    EXPECT_EQ(store.gestureSettings(), tuning);
}

// A sequence path whose ".." segments lead above the profile folder is never renamed. The file
// outside stays, and the refusal is logged.
TEST_F(EditorSaveTest, SequencePathsLeadingOutOfTheProfileAreNeverMoved) {
    folder.put("config/profiles/outside.json", sequence("Open Mail", 0.3, {{46, {}}}));
    put("p", profile("P", {binding(keySequence("sequences/../../outside.json"), action("sleep"))}));
    putInProfile("p", "sequences/other.json", "{}"); // so that the path resolves
    open();
    state->saveAndReload();
    EXPECT_EQ(sequenceOf(0), "sequences/../../outside.json");
    EXPECT_TRUE(fs::exists(folder / "config/profiles/outside.json"));
    EXPECT_THAT(saveLines(),
                Contains("Save: sequence path sequences/../../outside.json leads out of the profile "
                         "folder — not renaming it"));
}

// An enabled left-click binding that has not changed since it was read saves without asking. A new
// one asks with "Save Anyway" and writes nothing until confirmed.
TEST_F(EditorSaveTest, ANewOrChangedRiskyClickAsksFirst) {
    const Json leftClick{{"type", "mouseButton"}, {"button", 0}};
    put("p", profile("P", {binding(leftClick, action("sleep"))}));
    open();
    EXPECT_EQ(state->saveAndReload(), EditorState::SaveOutcome::saved)
        << "saved enabled and unchanged before";
    EXPECT_FALSE(state->mouseAdvice());

    state->addBinding();
    state->setTriggerKind("mouseButton", idAt(1));
    edit(1, [](EditableBinding& b) { b.triggerValues["button"] = std::int64_t{0}; });
    state->setActionKind("hideApp", idAt(1));
    const auto before = fileText("p");
    EXPECT_EQ(state->saveAndReload(), EditorState::SaveOutcome::awaitingAdvice);
    ASSERT_TRUE(state->mouseAdvice());
    EXPECT_EQ(state->mouseAdvice()->confirmLabel, "Save Anyway");
    EXPECT_THAT(state->mouseAdvice()->message, HasSubstr("EVERY ordinary left click"));
    EXPECT_EQ(fileText("p"), before);

    state->mouseAdvice()->onConfirm();
    EXPECT_EQ(stored("p")["bindings"].size(), 2u);
    EXPECT_FALSE(state->dirty());
}

// The settings window's "Reload profile" invites editing profile.json in a text editor while the profile
// editor stays open; its next save must not drop those bindings unasked.
TEST_F(EditorSaveTest, AProfileFileChangedElsewhereIsNotSavedOverUnasked) {
    // The editor's own save counts as no outside change. Rewriting the file through put does, so
    // the next save asks and leaves their text in place. engineReloads stays at 1 from the first
    // save.
    put("p", profile("P", {binding(swipe(3, "up"), action("maximize"))}));
    open();
    edit(0, [](EditableBinding& b) { b.actionKind = "center"; });
    EXPECT_EQ(state->saveAndReload(), EditorState::SaveOutcome::saved) << "its own save is no change";
    put("p", profile("P", {binding(swipe(3, "up"), action("center")),
                           binding(swipe(4, "up"), action("minimizeWindow"))}));
    const auto theirs = fileText("p");
    edit(0, [](EditableBinding& b) { b.actionKind = "maximize"; });

    EXPECT_EQ(state->saveAndReload(), EditorState::SaveOutcome::awaitingAdvice);
    ASSERT_TRUE(state->mouseAdvice());
    EXPECT_EQ(state->mouseAdvice()->confirmLabel, "Save Anyway");
    EXPECT_THAT(state->mouseAdvice()->message, HasSubstr("“P” was changed outside the editor"));
    EXPECT_EQ(fileText("p"), theirs);
    EXPECT_EQ(engineReloads, 1);
    EXPECT_TRUE(state->dirty());

    // Confirming writes the editor's single binding over theirs. After that, the next save asks
    // nothing until the file changes again.
    state->mouseAdvice()->onConfirm();
    EXPECT_EQ(stored("p")["bindings"].size(), 1u) << "confirmed, the editor's bindings are written";
    EXPECT_FALSE(state->dirty());
    state->setMouseAdvice(std::nullopt);
    edit(0, [](EditableBinding& b) { b.actionKind = "center"; });
    EXPECT_EQ(state->saveAndReload(), EditorState::SaveOutcome::saved) << "asked once per change";

    // Renaming the profile rewrites its file too, and is no change from elsewhere.
    state->managerRename("p", "Q");
    edit(0, [](EditableBinding& b) { b.actionKind = "maximize"; });
    EXPECT_EQ(state->saveAndReload(), EditorState::SaveOutcome::saved);
    EXPECT_FALSE(state->mouseAdvice());
}

// In the combined view, saving stores the palm tuning and reloads the engine once. It leaves
// profile.json byte for byte as it was and logs none of the kept lines.
TEST_F(EditorSaveTest, TheCombinedViewSavesOnlyTheTuning) {
    put("p", profile("P", {binding(swipe(3, "up"), action("maximize"))}));
    open();
    const auto before = fileText("p");
    state->requestSwitch(combinedViewID);
    PalmSettings palm;
    palm.maxTouchSize = 12.0;
    state->setPalm(palm);
    const auto linesBefore = saveLines();
    EXPECT_EQ(state->saveAndReload(), EditorState::SaveOutcome::saved);
    EXPECT_EQ(store.palmSettings().maxTouchSize, 12.0);
    EXPECT_EQ(fileText("p"), before);
    EXPECT_EQ(engineReloads, 1);
    EXPECT_EQ(saveLines(), linesBefore);
    EXPECT_FALSE(state->dirty());
}

// The program ends right after Save & Quit and stops the engine then: starting it on the new bindings first
// would grab every key and device once more for nothing.
TEST_F(EditorSaveTest, SavingBeforeQuittingWritesWhatSaveWritesAndLeavesTheEngineAlone) {
    const Json leftClick{{"type", "mouseButton"}, {"button", 0}};
    put("p", profile("P", {binding(swipe(3, "up"), action("maximize"))}));
    open();
    edit(0, [](EditableBinding& b) { b.actionKind = "center"; });
    // Saves the same content as saveAndReload and logs "before quitting", but leaves engineReloads
    // at 0.
    EXPECT_EQ(state->saveBeforeQuitting(), EditorState::SaveOutcome::saved);
    EXPECT_EQ(stored("p")["bindings"][0]["action"]["type"], "center");
    EXPECT_FALSE(state->dirty());
    EXPECT_EQ(engineReloads, 0);
    EXPECT_THAT(saveLines(), ElementsAre("Profile editor: saved 1 bindings to 'p' before quitting"));

    // A risky click still asks first; its confirmation comes with the program running on, so it reloads.
    state->addBinding();
    state->setTriggerKind("mouseButton", idAt(1));
    edit(1, [](EditableBinding& b) { b.triggerValues["button"] = std::int64_t{0}; });
    state->setActionKind("hideApp", idAt(1));
    EXPECT_EQ(state->saveBeforeQuitting(), EditorState::SaveOutcome::awaitingAdvice);
    EXPECT_EQ(stored("p")["bindings"].size(), 1u);
    // Confirming the advice writes both bindings and reloads the engine once.
    state->mouseAdvice()->onConfirm();
    EXPECT_EQ(stored("p")["bindings"].size(), 2u);
    EXPECT_EQ(engineReloads, 1);

    state->requestSwitch(combinedViewID);
    PalmSettings palm;
    palm.maxTouchSize = 12.0;
    state->setPalm(palm);
    // The combined view still stores its tuning and clears dirty without a reload.
    EXPECT_EQ(state->saveBeforeQuitting(), EditorState::SaveOutcome::saved);
    EXPECT_EQ(store.palmSettings().maxTouchSize, 12.0) << "the combined view stores its tuning";
    EXPECT_EQ(engineReloads, 1);
    EXPECT_FALSE(state->dirty());
}

// The id of the profile whose file is broken before the editor loads it again: another profile chosen
// while its file is broken, or the edited profile's own file broken by hand and read again (Revert).
// Either way the lists hold no reading of the file as it is now.
class EditorSaveAfterFailedLoadTest : public EditorSaveTest,
                                      public ::testing::WithParamInterface<std::string> {};

// Runs twice. With "b", the editor switches to another profile whose file is broken while still
// holding a's edited bindings. With "a", the edited profile's own file is broken and read again.
// Either way, the load logs the parse error and the save is refused: the file keeps its text, the
// engine is not reloaded, and saveFailure explains why.
TEST_P(EditorSaveAfterFailedLoadTest, NothingIsSavedOverTheUnreadableProfile) {
    const std::string broken = GetParam();
    put("a", profile("A", {binding(swipe(3, "up"), action("maximize"))}));
    put("b", profile("B"));
    open();
    edit(0, [](EditableBinding& b) { b.actionKind = "center"; });
    put(broken, "{ broken");
    // Setting the id and then calling load() re-reads the file. The load fails at the parse
    // position quoted in the first log line.
    state->setCurrentProfileID(broken);
    state->load();
    EXPECT_EQ(state->saveAndReload(), EditorState::SaveOutcome::failed);
    EXPECT_EQ(fileText(broken), "{ broken");
    EXPECT_EQ(engineReloads, 0);
    EXPECT_THAT(saveLines(),
                ElementsAre("Profile editor: cannot load '" + broken +
                                "': line 1, column 9: expected ':' after a member name, found the end of the "
                                "text",
                            "Profile editor: SAVE REFUSED — '" + broken +
                                "' could not be loaded, and the bindings the editor still holds are not what "
                                "its file holds"));
    EXPECT_THAT(state->saveFailure().value_or(""), HasSubstr("” was not saved: it could not be loaded"));
}

// Instantiates the test with "b" (another profile) and "a" (the edited profile).
INSTANTIATE_TEST_SUITE_P(AnotherOrTheEditedProfile, EditorSaveAfterFailedLoadTest,
                         ::testing::Values("b", "a"));

} // namespace
} // namespace fw
