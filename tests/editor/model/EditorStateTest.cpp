/*
 * Exercises the editor's state model through EditorRig: each test writes profile JSON with put,
 * opens the editor, and checks what the state reports against the store, paths, desktop defaults
 * and event log the rig shares. The tests cover which profile opens first, dirtiness measured
 * against what was loaded, keeping binding ids across reloads, failed reads of a profile or of the
 * index, the combined view, the advanced-mode settings, observer notices and rereading sequence
 * files. Most tests open first and then drive state through setters, load and requestSwitch, so
 * the order of put, bootstrap and open matters.
 */
#include "editor/model/EditorRig.h"
#include "editor/model/ValueMaking.h"
#include "support/LogMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace ProfileJson;
using ::testing::ElementsAre;

class EditorStateTest : public ::testing::Test, protected EditorRig {
protected:
    // Flattens each binding to "trigger/action", with "@source" appended only when the binding
    // names a source profile. A maximize swipe from profile A reads "gesture/maximize@A", so one
    // ElementsAre checks order, kinds and origin together.
    std::vector<std::string> triggerKinds() const {
        std::vector<std::string> kinds;
        for (const auto& b : state->bindings()) {
            kinds.push_back(b.triggerKind + "/" + b.actionKind +
                            (b.sourceProfile ? "@" + *b.sourceProfile : ""));
        }
        return kinds;
    }
};

TEST_F(EditorStateTest, LoadingReadsTheFirstEnabledProfile) {
    put("work",
        profile("Work",
                {binding(swipe(3, "up"), action("maximize")), binding(keyPress(12), action("sleep"), false)},
                Json{{"rowDividers", {0.5}}, {"columnDividers", Json::array()}}));
    put("games", profile("Games", {binding(swipe(4, "left"), action("lockScreen"))}));
    store.bootstrap();
    store.setEnabled(false, "games"); // listed first, in id order, but disabled

    // Opening after the disabling makes the editor pass over "games" and land on "work".
    open();
    EXPECT_EQ(state->currentProfileID(), "work");
    EXPECT_EQ(state->profileList().size(), 2u);
    EXPECT_EQ(state->currentProfileName(), "Work");
    // The disabled keyPress binding is still listed, second; only a profile's own enabled flag
    // decides which profile opens.
    EXPECT_THAT(triggerKinds(), ElementsAre("gesture/maximize", "keyPress/sleep"));
    EXPECT_FALSE(at(1).enabled);
    EXPECT_EQ(state->grid().rowDividers, std::vector<double>{0.5});
    // The selection starts on the first binding's id.
    EXPECT_EQ(state->selection(), idAt(0));
    EXPECT_FALSE(state->dirty());
    EXPECT_TRUE(state->passthrough().empty());
    EXPECT_EQ(paths.activeProfileDir(), dir("work"));
    EXPECT_EQ(state->currentProfileDisplayName(), "Work");
}

// A large profile opens without a second decoding of its file or a copy of each stored record: the editor
// holds the records the store decoded. Equal records read separately still compare equal, so a binding
// put back as it was loaded leaves the editor clean.
TEST_F(EditorStateTest, OpeningSharesTheRecordsTheStoreDecodedAndComparesThemByContent) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize")),
                                 binding(keyPress(12), action("sleep"))}));
    store.bootstrap();
    open();
    const auto listing = store.load();
    // Both open() and this load() reach the same file, yet the count below stays at one decoding.
    ASSERT_TRUE(listing && listing->size() == 1 && *listing->front().profile);
    const Profile& decoded = **listing->front().profile;
    ASSERT_EQ(state->bindings().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Compares addresses: each row's loaded record is the very object inside the store's
        // decoded profile, not a copy of it.
        EXPECT_EQ(&*at(i).loaded, &decoded.bindings[i]) << "binding " << i;
    }
    EXPECT_EQ(store.decodedProfileFiles(), 1u);

    EditableBinding reread = at(0);
    // A fresh copy in a new shared record has a different address but the same content, so
    // equality must look through the pointer.
    reread.loaded = SharedRecord<ProfileBinding>(std::make_shared<const ProfileBinding>(decoded.bindings[0]));
    EXPECT_EQ(reread, at(0));
    state->setBinding(reread.id, reread);
    EXPECT_FALSE(state->dirty());
    // An empty loaded record no longer matches, so the record itself takes part in equality.
    reread.loaded = {};
    EXPECT_NE(reread, at(0));
}

TEST_F(EditorStateTest, AVanishedOrMissingProfileGivesWayToTheFirstEnabledOne) {
    put("a", profile("A", {binding(swipe(3, "up"), action("maximize"))}));
    put("b", profile("B"));
    store.bootstrap();
    store.setEnabled(false, "a");
    open();
    EXPECT_EQ(state->currentProfileID(), "b");
    EXPECT_TRUE(state->bindings().empty());
    EXPECT_EQ(state->selection(), std::nullopt);
    EXPECT_FALSE(state->dirty());

    // A disabled profile chosen by the user stays chosen.
    state->setCurrentProfileID("a");
    state->load();
    EXPECT_EQ(state->currentProfileID(), "a");
    EXPECT_EQ(state->currentProfileDisplayName(), "A (disabled)");

    // An id with no profile behind it falls back to the first enabled profile, b, not to the
    // disabled a chosen before.
    state->setCurrentProfileID("gone");
    state->load();
    EXPECT_EQ(state->currentProfileID(), "b");

    store.setEnabled(false, "b");
    state->setCurrentProfileID("gone");
    state->load();
    EXPECT_EQ(state->currentProfileID(), "a") << "with every profile disabled, the first one";
}

TEST_F(EditorStateTest, WithoutGridTheDefaultGridLoads) {
    put("p", profile("P"));
    open();
    EXPECT_EQ(state->grid(), GridSpec::default_());
}

TEST_F(EditorStateTest, DirtyComparesEverythingAgainstWhatWasLoaded) {
    put("p", profile("P", {binding(swipe(3, "up"), action("maximize")),
                           binding(swipe(4, "up"), action("sleep"))}));
    open();
    ASSERT_EQ(state->bindings().size(), 2u);
    const auto loaded = state->bindings();

    // Swapping two rows changes nothing but their order, and that alone makes the editor dirty.
    auto swapped = loaded;
    std::swap(swapped[0], swapped[1]);
    state->setBindings(swapped);
    EXPECT_TRUE(state->dirty());
    state->setBindings(loaded);
    EXPECT_FALSE(state->dirty());

    edit(0, [](EditableBinding& b) { b.name = "Zoom"; });
    EXPECT_TRUE(state->dirty());
    // Putting the name back clears dirtiness, so dirty is a comparison with the loaded content,
    // not a flag raised by any edit.
    edit(0, [](EditableBinding& b) { b.name = ""; });
    EXPECT_FALSE(state->dirty());

    GestureSettings tuning;
    tuning.longTouchMs = 700.0;
    state->setGestures(tuning);
    EXPECT_TRUE(state->dirty()) << "the global tuning belongs to no profile but is saved with the editor";
    // The tuning goes back to its default first, so the last expectation rests on the grid alone.
    state->setGestures({});
    state->setGrid(GridSpec{{0.5}, {}});
    EXPECT_TRUE(state->dirty());
}

// The editor is read again each time it is shown: a binding read as it was, where it was, stays the same
// row, so that the views keep their place in it. One changed on disk or by an edit reads anew, and another
// profile's bindings are its own, alike or not.
TEST_F(EditorStateTest, ReadingAgainKeepsTheIdOfEachBindingReadAsItWas) {
    const Json swipeUp = binding(swipe(3, "up"), action("maximize"));
    const Json key = binding(keyPress(12), action("sleep"));
    const Json lock = binding(swipe(4, "up"), action("lockScreen"));
    put("a", profile("A", {swipeUp, key, lock}));
    put("b", profile("B", {swipeUp, key, lock}));
    open();
    ASSERT_EQ(state->currentProfileID(), "a");
    // These ids are the baseline each reload below is checked against.
    const std::vector<Uuid> ids{idAt(0), idAt(1), idAt(2)};

    state->load();
    EXPECT_EQ((std::vector{idAt(0), idAt(1), idAt(2)}), ids);
    EXPECT_EQ(state->selection(), ids[0]);
    EXPECT_FALSE(state->dirty());

    // Only the middle binding changes on disk, here its key code, so only its id is replaced.
    put("a", profile("A", {swipeUp, binding(keyPress(13), action("sleep")), lock}));
    state->load();
    EXPECT_EQ(idAt(0), ids[0]);
    EXPECT_NE(idAt(1), ids[1]) << "changed on disk";
    EXPECT_EQ(idAt(2), ids[2]);

    edit(0, [](EditableBinding& b) { b.name = "Zoom"; });
    // The reread row 0 equals the file again, but it gets a new id because the row last showed the
    // edit.
    state->load(); // as Revert does
    EXPECT_EQ(at(0).name, "");
    EXPECT_NE(idAt(0), ids[0]) << "the row showed the edit";
    EXPECT_EQ(idAt(2), ids[2]);

    const Uuid firstOfA = idAt(0);
    state->requestSwitch("b");
    ASSERT_EQ(state->currentProfileID(), "b");
    // Profile b holds the same JSON bindings, yet they get ids of their own.
    EXPECT_NE(idAt(0), firstOfA);

    state->requestSwitch(combinedViewID);
    const Uuid combined = idAt(0);
    state->load();
    EXPECT_EQ(idAt(0), combined) << "the combined view alike";
}

TEST_F(EditorStateTest, NothingIsDirtyBeforeAProfileHasLoaded) {
    // Malformed JSON: the profile is still current but nothing was loaded, so saved() stays empty.
    put("p", "{ not json");
    open();
    EXPECT_EQ(state->currentProfileID(), "p");
    EXPECT_EQ(state->saved(), std::nullopt);
    state->setBindings({EditableBinding{}});
    // With nothing saved to compare against, any bindings leave the editor clean.
    EXPECT_FALSE(state->dirty());
}

TEST_F(EditorStateTest, AFailedLoadKeepsTheOldListsButKnowsTheyBelongElsewhere) {
    put("a", profile("A", {binding(swipe(3, "up"), action("maximize"))}));
    put("b", "{ bindings: [");
    open();
    ASSERT_EQ(state->currentProfileID(), "a");
    EXPECT_TRUE(state->contentMatchesCurrentProfile());

    state->setCurrentProfileID("b");
    state->load();
    EXPECT_EQ(state->currentProfileID(), "b");
    EXPECT_EQ(paths.activeProfileDir(), dir("b")) << "set on every load";
    // The rows and name of A remain on screen while b is current.
    EXPECT_EQ(state->bindings().size(), 1u);
    EXPECT_EQ(state->currentProfileName(), "A");
    EXPECT_FALSE(state->contentMatchesCurrentProfile());
    // The parse error gives line and column, and the same text appears in both the window message
    // and the log entry.
    const std::string why = "line 1, column 14: expected a value, found the end of the text";
    EXPECT_EQ(state->loadFailure(), "“b” could not be read: " + why);
    EXPECT_EQ(logMessages(eventLog).back(), "Profile editor: cannot load 'b': " + why);

    // Choosing it again reads it again.
    put("b", profile("B"));
    // b is already current, yet the request reads the now valid file again and clears the failure.
    state->requestSwitch("b");
    EXPECT_TRUE(state->contentMatchesCurrentProfile());
    EXPECT_TRUE(state->bindings().empty());
    EXPECT_EQ(state->loadFailure(), std::nullopt);
}

TEST_F(EditorStateTest, AnIndexThatCannotBeReadKeepsWhatTheEditorShows) {
    put("a", profile("A", {binding(swipe(3, "up"), action("maximize"))}));
    store.bootstrap();
    {
        // The index stays locked only inside these braces, so the open meets a locked index.
        const auto lock = lockedIndex();
        open();
    }
    // No profile could be chosen, so the display name is the dash.
    EXPECT_EQ(state->currentProfileDisplayName(), "—");
    EXPECT_EQ(state->loadFailure(), "The profile index could not be read: database is locked");

    // With the lock gone, this load reads the one binding normally.
    state->load();
    ASSERT_EQ(state->bindings().size(), 1u);
    state->setBindings({});
    {
        const auto lock = lockedIndex();
        // A reload against a locked index keeps the edited, empty list and its dirtiness, and
        // reports to the log instead of loadFailure.
        state->load(); // as Revert does
    }
    EXPECT_TRUE(state->bindings().empty()) << "the edits stay";
    EXPECT_TRUE(state->dirty());
    EXPECT_EQ(state->loadFailure(), std::nullopt);
    EXPECT_EQ(state->profileList().size(), 1u);
    EXPECT_EQ(logMessages(eventLog).back(), "Profile editor: cannot read the profile index (database is "
                                            "locked) — the editor keeps what it shows");
}

TEST_F(EditorStateTest, TheCombinedViewShowsWhatRunsAndWhereItComesFrom) {
    put("a", profile("A",
                     {binding(swipe(3, "up"), action("maximize")),
                      binding(swipe(4, "up"), action("sleep"), false)},
                     Json{{"rowDividers", {0.25}}, {"columnDividers", Json::array()}}));
    put("b", profile("B", {binding(swipe(3, "up"), action("lockScreen")),
                           binding(keyPress(1), action("hideApp"))}));
    open();
    // Kept to show the combined view leaves the active profile folder where it was.
    const auto activeBefore = paths.activeProfileDir();
    state->setCurrentProfileID(combinedViewID);
    state->load();
    EXPECT_TRUE(state->isCombined());
    EXPECT_EQ(state->currentProfileID(), combinedViewID);
    EXPECT_EQ(state->currentProfileName(), "Combined");
    EXPECT_EQ(state->currentProfileDisplayName(), "Combined");
    // A's disabled sleep binding is left out, and B's lockScreen on the same three-finger upward
    // swipe is absent while A's maximize stays; B's keyPress binding, which nothing else uses, is
    // listed.
    EXPECT_THAT(triggerKinds(), ElementsAre("gesture/maximize@A", "keyPress/hideApp@B"));
    // The grid shown is A's, 0.25.
    EXPECT_EQ(state->grid().rowDividers, std::vector<double>{0.25});
    EXPECT_EQ(paths.activeProfileDir(), activeBefore);
    EXPECT_FALSE(state->dirty());
    EXPECT_TRUE(state->contentMatchesCurrentProfile());
}

TEST_F(EditorStateTest, DisplayNames) {
    put("work", profile("Work"));
    open();
    state->setCurrentProfileID("elsewhere");
    // An id with no profile shows as the raw id.
    EXPECT_EQ(state->currentProfileDisplayName(), "elsewhere");
    state->setCurrentProfileID(std::nullopt);
    EXPECT_EQ(state->currentProfileDisplayName(), "—");
    EXPECT_FALSE(state->isCombined());
}

TEST_F(EditorStateTest, AdvancedModeNeedsTheSwitchToBeOffered) {
    put("p", profile("P"));
    desktop.userDefaults().set("advancedMode", true);
    open();
    EXPECT_FALSE(state->advancedToggleAvailable());
    EXPECT_FALSE(state->advanced());
    // The stored value is read but not applied while the toggle is not offered.
    EXPECT_EQ(desktop.userDefaults().boolean("advancedMode"), true) << "ignored, not cleared";

    // setAdvanced still writes the default even though the toggle is unavailable.
    state->setAdvanced(false);
    EXPECT_EQ(desktop.userDefaults().boolean("advancedMode"), false);
    state->setAdvanced(true);
    EXPECT_EQ(desktop.userDefaults().boolean("advancedMode"), true);

    desktop.userDefaults().set("showAdvancedToggle", true);
    // Reopening picks up showAdvancedToggle, and with it the stored advanced mode.
    open();
    EXPECT_TRUE(state->advancedToggleAvailable());
    EXPECT_TRUE(state->advanced());
}

// A read-only configuration folder: the mode the person would meet at the next start is the one shown now,
// and the reason waits for the window to tell.
TEST_F(EditorStateTest, AnAdvancedModeThatCannotBeStoredStaysAsItWasAndSaysWhy) {
    put("p", profile("P"));
    desktop.userDefaults().set("showAdvancedToggle", true);
    open();
    std::uint32_t heard = 0;
    // The handle must stay alive for notices to arrive; heard collects every bit sent with OR.
    const auto listening = state->observe([&heard](std::uint32_t changed) { heard |= changed; });
    // Makes the write of advancedMode fail, as a read-only preferences file would.
    desktop.fail("defaults.set advancedMode");
    state->setAdvanced(true);
    EXPECT_FALSE(state->advanced());
    EXPECT_EQ(desktop.userDefaults().boolean("advancedMode"), std::nullopt);
    // Only the unstored-setting bit is sent, since the mode itself did not change.
    EXPECT_EQ(heard, EditorState::UnstoredSettingProp) << "advanced mode did not change";
    ASSERT_TRUE(state->unstoredSetting());
    EXPECT_EQ(state->unstoredSetting()->change, "turn on advanced mode");
    EXPECT_EQ(state->unstoredSetting()->reason, "the preferences file cannot be written");

    desktop.clearFailures();
    // The notice is cleared by hand before the retry, which then stores the value and leaves no
    // notice.
    state->setUnstoredSetting(std::nullopt);
    state->setAdvanced(true);
    EXPECT_TRUE(state->advanced());
    EXPECT_EQ(state->unstoredSetting(), std::nullopt);
}

TEST_F(EditorStateTest, ObserversHearEveryWriteUntilTheyLetGo) {
    put("p", profile("P", {binding(swipe(3, "up"), action("maximize"))}));
    open();
    std::vector<std::uint32_t> heard;
    auto subscription = state->observe([&](std::uint32_t changed) { heard.push_back(changed); });
    state->setFilter(DeviceFilter::keyboard);
    // The same filter set twice notifies twice: every write is heard, changed or not.
    state->setFilter(DeviceFilter::keyboard);
    state->setSelection(std::nullopt);
    EXPECT_THAT(heard, ElementsAre(EditorState::Filter, EditorState::Filter, EditorState::Selection));

    heard.clear();
    state->load();
    // A load sends one notice whose bits cover everything it changed, and marks the bindings
    // change as whole.
    ASSERT_EQ(heard.size(), 1u) << "a load tells once, of everything it changed";
    EXPECT_TRUE(state->lastBindingsChange().whole);
    const std::uint32_t all = heard.front();
    EXPECT_EQ(all & (EditorState::Bindings | EditorState::Selection | EditorState::Saved |
                     EditorState::ProfileList),
              EditorState::Bindings | EditorState::Selection | EditorState::Saved | EditorState::ProfileList);

    // Dropping the handle stops delivery.
    subscription.reset();
    heard.clear();
    state->setFilter(DeviceFilter::all);
    EXPECT_TRUE(heard.empty());
}

TEST_F(EditorStateTest, LoadingReadsSequenceFilesAfresh) {
    put("p", profile("P", {binding(keySequence("sequences/a.json"), action("sleep"))}));
    putInProfile("p", "sequences/a.json", sequence("a", 0.3, {{0, {}}}));
    open();
    EXPECT_EQ(state->sentence(at(0)),
              "When you type the key sequence “A”, Fernwright will put the computer to sleep.");
    // The sequence file changes on disk, but the sentence keeps the old keys until the next load
    // reads the file again.
    putInProfile("p", "sequences/a.json", sequence("a", 0.3, {{11, {"command"}}}));
    EXPECT_EQ(state->sentence(at(0)),
              "When you type the key sequence “A”, Fernwright will put the computer to sleep.");
    state->load();
    EXPECT_EQ(state->sentence(at(0)),
              "When you type the key sequence “Super+B”, Fernwright will put the computer to sleep.");
}

} // namespace
} // namespace fw
