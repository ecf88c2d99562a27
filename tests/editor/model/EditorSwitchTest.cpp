/*
 * Exercises switching between profiles and the manager's rename and delete through EditorRig.
 * SetUp writes profiles a and b with one binding each and opens the editor on a; makeDirty renames
 * a's first binding so a switch meets unsaved changes, and fileText reads a profile's file to
 * prove what was or was not written. Switches either load at once or wait in pendingSwitchID until
 * confirmSwitchDiscarding or confirmSwitchSaving settles them, and a save that needs mouse advice
 * carries the switch until its confirmation runs.
 */
#include "base/FileIo.h"
#include "editor/model/EditorRig.h"
#include "support/LockedFolder.h"
#include "support/LogMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using namespace ProfileJson;
using ::testing::Contains;

const Json leftClick{{"type", "mouseButton"}, {"button", 0}};

class EditorSwitchTest : public ::testing::Test, protected EditorRig {
protected:
    void SetUp() override {
        put("a", profile("A", {binding(swipe(3, "up"), action("maximize"))}));
        put("b", profile("B", {binding(swipe(4, "up"), action("sleep"))}));
        open();
        ASSERT_EQ(state->currentProfileID(), "a");
    }
    void makeDirty() {
        edit(0, [](EditableBinding& b) { b.name = "edited"; });
    }
    std::string fileText(const std::string& id) {
        // "(none)" stands for a file that could not be read.
        return readFile(dir(id) / "profile.json").value_or("(none)");
    }
};

TEST_F(EditorSwitchTest, SwitchingWithoutUnsavedChangesLoadsAtOnce) {
    makeDirty();
    // Asking for the profile already shown, even with edits, leaves nothing pending and keeps the
    // edits.
    state->requestSwitch("a");
    EXPECT_EQ(state->pendingSwitchID(), std::nullopt) << "the current profile again changes nothing";
    EXPECT_TRUE(state->dirty());

    // Clearing the name makes the editor clean again, so the next switch needs no question.
    edit(0, [](EditableBinding& b) { b.name = ""; });
    state->requestSwitch("b");
    EXPECT_EQ(state->currentProfileID(), "b");
    EXPECT_EQ(at(0).actionKind, "sleep");
    state->requestSwitch(combinedViewID);
    EXPECT_TRUE(state->isCombined());
    // The combined view lists the one binding from each profile.
    EXPECT_EQ(state->bindings().size(), 2u);
}

TEST_F(EditorSwitchTest, UnsavedChangesAskFirstAndDiscardingDropsThem) {
    makeDirty();
    const auto before = fileText("a");
    state->requestSwitch("b");
    EXPECT_EQ(state->pendingSwitchID(), "b");
    EXPECT_EQ(state->currentProfileID(), "a");
    EXPECT_EQ(at(0).name, "edited");

    state->confirmSwitchDiscarding();
    EXPECT_EQ(state->currentProfileID(), "b");
    EXPECT_EQ(state->pendingSwitchID(), std::nullopt);
    EXPECT_FALSE(state->dirty());
    // Discarding loads b without writing a's file.
    EXPECT_EQ(fileText("a"), before);
}

TEST_F(EditorSwitchTest, SaveAndSwitchSwitchesOnlyAfterTheSave) {
    makeDirty();
    state->requestSwitch("b");
    state->confirmSwitchSaving();
    EXPECT_EQ(state->currentProfileID(), "b");
    // One save, one engine reload, and the edit now sits in a's file.
    EXPECT_EQ(engineReloads, 1);
    EXPECT_EQ(ProfileStore::readProfile(dir("a"))->bindings.at(0).name, "edited");
}

TEST_F(EditorSwitchTest, AFailedSaveKeepsTheProfileAndItsEdits) {
    makeDirty();
    fs::remove(dir("a") / "profile.json");
    // A directory in place of profile.json makes the save fail.
    folder.put("config/profiles/a/profile.json/blocker", "x");
    state->requestSwitch("b");
    state->confirmSwitchSaving();
    EXPECT_EQ(state->currentProfileID(), "a");
    EXPECT_EQ(at(0).name, "edited");
    EXPECT_EQ(state->pendingSwitchID(), std::nullopt);
}

TEST_F(EditorSwitchTest, ASaveWaitingForConfirmationCarriesTheSwitch) {
    // A new binding on mouse button 0 with a sleep action is one the save will not write before
    // the mouse advice is confirmed.
    state->addBinding();
    state->setTriggerKind("mouseButton", idAt(1));
    edit(1, [](EditableBinding& b) { b.triggerValues["button"] = std::int64_t{0}; });
    state->setActionKind("sleep", idAt(1));
    state->requestSwitch("b");
    state->confirmSwitchSaving();
    EXPECT_EQ(state->currentProfileID(), "a") << "nothing saved yet";
    ASSERT_TRUE(state->mouseAdvice());

    state->mouseAdvice()->onConfirm();
    // The confirmation finishes the save of a with its two bindings, then the waiting switch.
    EXPECT_EQ(state->currentProfileID(), "b");
    EXPECT_EQ(ProfileStore::readProfile(dir("a"))->bindings.size(), 2u);
}

TEST_F(EditorSwitchTest, AConfirmationBelongsToTheProfileItWasAskedFor) {
    state->addBinding();
    state->setTriggerKind("mouseButton", idAt(1));
    edit(1, [](EditableBinding& b) { b.triggerValues["button"] = std::int64_t{0}; });
    state->setActionKind("sleep", idAt(1));
    ASSERT_EQ(state->saveAndReload(), EditorState::SaveOutcome::awaitingAdvice);
    // The callback is copied before the switch so it can be called after the editor has moved to
    // b.
    const auto confirm = state->mouseAdvice()->onConfirm;
    state->requestSwitch("b");
    state->confirmSwitchDiscarding();
    const auto before = fileText("b");
    // Run late, it writes neither b's file nor a's.
    confirm();
    EXPECT_EQ(fileText("b"), before);
    EXPECT_EQ(ProfileStore::readProfile(dir("a"))->bindings.size(), 1u);
}

TEST_F(EditorSwitchTest, RenamingFollowsTheProfileToItsNewFolder) {
    makeDirty();
    state->setHighlightProfileID("a");
    // A name of only whitespace is refused and the id stays "a".
    state->managerRename("a", "   ");
    EXPECT_EQ(state->currentProfileID(), "a");

    // The name is trimmed to "Home" and the profile moves to the id "home"; the editor, highlight
    // and active folder follow it.
    state->managerRename("a", " \tHome \t");
    EXPECT_EQ(state->currentProfileID(), "home");
    EXPECT_EQ(state->currentProfileName(), "Home");
    EXPECT_EQ(state->currentProfileDisplayName(), "Home");
    EXPECT_EQ(state->highlightProfileID(), "home");
    EXPECT_EQ(paths.activeProfileDir(), dir("home"));
    EXPECT_EQ(at(0).name, "edited") << "unsaved edits stay";
    // The rename causes one engine reload, while the edits stay unsaved until saveAndReload.
    EXPECT_EQ(engineReloads, 1);
    EXPECT_EQ(state->saveAndReload(), EditorState::SaveOutcome::saved);
    EXPECT_EQ(ProfileStore::readProfile(dir("home"))->name, "Home");
}

TEST_F(EditorSwitchTest, AProfileThatCannotBeReadIsNotRenamedAndSaysSo) {
    put("b", "{\"name\": \"B\", \"bindings\": [,]}");
    state->requestSwitch("b");
    ASSERT_TRUE(state->loadFailure().has_value());
    // A profile whose file cannot be read is not renamed, and its file stays byte for byte.
    EXPECT_FALSE(state->managerRename("b", "Beta"));
    EXPECT_EQ(state->currentProfileID(), "b");
    EXPECT_NE(state->currentProfileName(), "Beta");
    EXPECT_EQ(fileText("b"), "{\"name\": \"B\", \"bindings\": [,]}");

    EXPECT_TRUE(state->managerRename("a", "Alpha"));
    // Renaming to the name it already has, now under id "alpha", still succeeds.
    EXPECT_TRUE(state->managerRename("alpha", "Alpha")) << "the name it already has";
}

TEST_F(EditorSwitchTest, DeletingAnotherProfileKeepsTheEditsAndDeletingTheEditedOneOpensAnother) {
    put("c", profile("C"));
    // Tells the editor about c, written after the open.
    state->afterManagerMutation();
    makeDirty();
    state->managerDelete("c");
    EXPECT_EQ(state->currentProfileID(), "a");
    EXPECT_EQ(at(0).name, "edited");

    // Deleting the profile being edited drops its edits and opens b.
    state->managerDelete("a");
    EXPECT_FALSE(fs::exists(dir("a")));
    EXPECT_EQ(state->currentProfileID(), "b");
    EXPECT_FALSE(state->dirty());
}

TEST_F(EditorSwitchTest, ARefusedDeleteKeepsTheProfileAndItsEdits) {
    makeDirty();
    {
        const LockedFolder locked(baseDir() / "profiles");
        // The checks run only where the folder could actually be locked.
        if (locked.failure().empty()) {
            const auto deleted = state->managerDelete("a");
            ASSERT_FALSE(deleted) << "the folder cannot be taken out of the library";
            EXPECT_THAT(deleted.error(), ::testing::HasSubstr("cannot remove " + dir("a").string()));
            EXPECT_TRUE(fs::exists(dir("a")));
            EXPECT_EQ(state->currentProfileID(), "a");
            EXPECT_EQ(at(0).name, "edited");
        }
    }
    EXPECT_TRUE(state->managerDelete("b"));
    // With b gone, a is the last profile and the delete is refused with the reason given here.
    EXPECT_EQ(state->managerDelete("a"), tl::unexpected(std::string("it is the last remaining profile")));
    EXPECT_TRUE(fs::exists(dir("a")));
    EXPECT_EQ(state->currentProfileID(), "a");
    EXPECT_EQ(at(0).name, "edited");
    EXPECT_THAT(logMessages(eventLog), Contains("Profiles: refusing to delete the last remaining profile"));
}

TEST_F(EditorSwitchTest, TheCombinedViewFollowsEveryManagerChange) {
    state->requestSwitch(combinedViewID);
    ASSERT_EQ(state->bindings().size(), 2u);
    store.setEnabled(false, "b");
    // The combined view reloads after each manager change and shows the new name as the source.
    state->afterManagerMutation();
    EXPECT_EQ(state->bindings().size(), 1u);
    state->managerRename("a", "Alpha");
    EXPECT_EQ(at(0).sourceProfile, "Alpha");
}

} // namespace
} // namespace fw
