/*
 * Checks how `EditorState` marks conflicting bindings and reports them, using profiles written
 * through `EditorRig`. Within one profile, enabled bindings with the same trigger identity mark
 * each other. Across profiles, a note says whose action runs, based on profile order and enabled
 * state. System-gesture alerts come only from trigger edits reported through `triggerEdited`. The
 * table model builds rows, per-filter counts and conflict marks, and after a single edit
 * `lastBindingsChange` lists exactly the rows whose marks changed.
 */
#include "editor/model/EditorRig.h"
#include "editor/model/ValueMaking.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace ProfileJson;
using ::testing::ElementsAre;

// The conflict mark text, naming the other binding's action, or "another binding" when that
// binding has no action.
std::string usedBy(const std::string& name) {
    return "This trigger is already used by “" + name + "” — change or disable one of them.";
}

// Profiles are appended in call order, and that order decides which profile is higher in the list.
class EditorConflictsTest : public ::testing::Test, protected EditorRig {
protected:
    // A profile whose name is its id in capitals, at the end of the list.
    void add(const std::string& id, std::vector<Json> bindings) {
        std::string name = id;
        // The display name is the id with its first letter raised, so "a" shows as “A”.
        name[0] = static_cast<char>(std::toupper(name[0]));
        put(id, profile(name, std::move(bindings)));
    }
    // The edit alone does not raise a system alert. `triggerEdited` must follow it so the state
    // compares the new trigger's warning with the previous one.
    void editTrigger(std::size_t index, const char* key, FieldValue value) {
        edit(index, [&](EditableBinding& b) { b.triggerValues.insert_or_assign(key, value); });
        state->triggerEdited(idAt(index));
    }
};

// Bindings 0 and 1 share a trigger. Each mark names the other one, the first other enabled binding
// with that trigger in list order.
TEST_F(EditorConflictsTest, DuplicateTriggersWithinTheProfile) {
    add("p", {binding(swipe(3, "up"), action("maximize")), binding(swipe(3, "up"), action("lockScreen")),
              binding(swipe(3, "left"), action("sleep"))});
    open();
    EXPECT_EQ(state->conflict(at(0)), usedBy("Lock screen"));
    EXPECT_EQ(state->conflict(at(1)), usedBy("Maximize window"));
    EXPECT_EQ(state->conflict(at(2)), std::nullopt);
    // `optionConflict` asks which binding picking that option would collide with. Here "up" would
    // meet binding 0.
    EXPECT_EQ(state->optionConflict(at(2), "direction", "up"), "Maximize window");
    EXPECT_EQ(state->optionConflict(at(2), "direction", "down"), std::nullopt);
    // Identities take the form kind/device/fingers/direction.
    EXPECT_TRUE(state->identityInUse("gesture/trackpad/3/left")) << "the binding itself counts";
    EXPECT_FALSE(state->identityInUse("gesture/trackpad/3/down"));

    // A binding without an action yet is named only in the list and the option test.
    edit(1, [](EditableBinding& b) { b.actionKind.clear(); });
    // Binding 0 loses its mark because its only partner now has no action. Binding 1 still names
    // binding 0.
    EXPECT_EQ(state->conflict(at(0)), std::nullopt);
    EXPECT_EQ(state->conflict(at(1)), usedBy("Maximize window"));
    // Now bindings 0 and 2 both swipe left, while binding 1 swipes up with no action.
    edit(0, [](EditableBinding& b) { b.triggerValues["direction"] = std::string("left"); });
    EXPECT_EQ(state->optionConflict(at(2), "fingers", "x"), std::nullopt) << "a text finger count reads as 0";
    EXPECT_EQ(state->optionConflict(at(0), "direction", "up"), "another binding");

    // A disabled binding neither gets marks nor owns its trigger.
    edit(1, [](EditableBinding& b) { b.enabled = false; });
    EXPECT_EQ(state->conflict(at(1)), std::nullopt);
    // A disabled binding gets no option warnings either, and nothing collides with its trigger.
    EXPECT_EQ(state->optionConflict(at(1), "direction", "left"), std::nullopt);
    EXPECT_EQ(state->optionConflict(at(0), "direction", "up"), std::nullopt);
    EXPECT_FALSE(state->identityInUse("gesture/trackpad/3/up"));
}

// An alert is raised only when an edit moves an enabled binding onto a warning different from the
// last one. `setSystemGestureAlert(std::nullopt)` dismisses it.
TEST_F(EditorConflictsTest, SystemGestureAlertsComeOncePerNewWarning) {
    systemWarnings["gesture/trackpad/4/up"] = "Four up shows all windows.";
    systemWarnings["gesture/trackpad/4/down"] = "Four down shows the app's windows.";
    add("p", {binding(swipe(4, "up"), action("maximize"))});
    open();
    EXPECT_EQ(state->systemGestureAlert(), std::nullopt) << "selecting an existing collision is quiet";

    editTrigger(0, "direction", text("down"));
    EXPECT_EQ(state->systemGestureAlert(), "Four down shows the app's windows.");
    state->setSystemGestureAlert(std::nullopt);
    // An edit that keeps the same warning ("down") stays quiet.
    editTrigger(0, "threshold", 0.5);
    EXPECT_EQ(state->systemGestureAlert(), std::nullopt) << "the warning did not change";
    editTrigger(0, "direction", text("up"));
    EXPECT_EQ(state->systemGestureAlert(), "Four up shows all windows.");
    state->setSystemGestureAlert(std::nullopt);
    editTrigger(0, "direction", text("left"));
    EXPECT_EQ(state->systemGestureAlert(), std::nullopt);

    // While disabled, the binding's warning is tracked but no alert is shown.
    edit(0, [](EditableBinding& b) { b.enabled = false; });
    editTrigger(0, "direction", text("up"));
    EXPECT_EQ(state->systemGestureAlert(), std::nullopt) << "a disabled binding only remembers";
    // Reporting an id that is not in the list changes nothing.
    state->triggerEdited(Uuid::random());
    EXPECT_EQ(state->systemGestureAlert(), std::nullopt);
}

// Profiles are ordered a, b, c, d. Each note says whether this binding or a higher enabled
// profile's binding runs. The flag is true when this one is overridden.
TEST_F(EditorConflictsTest, CrossProfileNotesSayWhoseActionRuns) {
    add("a", {binding(swipe(3, "up"), action("maximize"))});
    add("b", {binding(swipe(3, "up"), action("sleep")), binding(swipe(3, "up"), action("sleep"))});
    add("c", {binding(swipe(3, "up"), action("lockScreen")),
              binding(swipe(4, "up"), action("lockScreen"), false)});
    add("d", {binding(swipe(3, "up"), action("hideApp"))});
    open();

    // Switching profiles needs `load` before the notes reflect the new current profile.
    state->setCurrentProfileID("c");
    state->load();
    EXPECT_EQ(state->crossProfileNote(at(0)),
              (EditorState::CrossProfileNote{
                  "Overridden by “A” (higher in the profile list) — its action runs instead.", true}));
    EXPECT_EQ(state->crossProfileNote(at(1)), std::nullopt) << "disabled";

    // Every other profile's matching binding is listed, duplicates included, so “B” appears twice.
    state->setCurrentProfileID("a");
    state->load();
    EXPECT_EQ(
        state->crossProfileNote(at(0)),
        (EditorState::CrossProfileNote{"Also defined in “B”, “B”, “C”, “D” — this profile is higher in the "
                                       "list, so this action wins.",
                                       false}));
    // Unsaved edits of the edited profile count as they are now.
    edit(0, [](EditableBinding& b) { b.triggerValues["direction"] = std::string("down"); });
    EXPECT_EQ(state->crossProfileNote(at(0)), std::nullopt);

    // Once the profile is disabled, its bindings lose to the others even though it stays first.
    // The store change needs a `load` to be seen.
    store.setEnabled(false, "a");
    state->load();
    EXPECT_EQ(state->crossProfileNote(at(0))->text,
              "Also defined in “B”, “B”, “C”, “D” — this profile is disabled, so theirs runs.");

    // The combined view belongs to no single profile, so it gives no notes.
    state->setCurrentProfileID(combinedViewID);
    state->load();
    for (const auto& b : state->bindings()) {
        EXPECT_EQ(state->crossProfileNote(b), std::nullopt);
    }
}

// Key sequences match by the keystrokes in their files, not by file name or timing (0.3 against
// 0.5). A sequence limited to one keyboard matches only a sequence limited to the same keyboard,
// and not one without a keyboard.
TEST_F(EditorConflictsTest, KeySequencesMeetAcrossProfilesByTheirKeystrokesAndKeyboard) {
    const Json keyboard{{"serial", "K-1"}};
    auto sequenceOn = [](const char* file, std::optional<Json> device) {
        Json trigger = keySequence(file);
        if (device) {
            trigger["sourceDevice"] = *device;
        }
        return trigger;
    };
    add("a", {binding(sequenceOn("sequences/mine.json", std::nullopt), action("sleep")),
              binding(sequenceOn("sequences/mine.json", keyboard), action("sleep"))});
    putInProfile("a", "sequences/mine.json", sequence("mine", 0.3, {{0, {"command"}}, {0, {}}}));
    add("b", {binding(sequenceOn("sequences/theirs.json", keyboard), action("lockScreen"))});
    putInProfile("b", "sequences/theirs.json", sequence("theirs", 0.5, {{0, {"command"}}, {0, {}}}));
    open();
    ASSERT_EQ(state->currentProfileID(), "a");

    EXPECT_EQ(state->crossProfileNote(at(0)), std::nullopt) << "theirs fires only on one keyboard";
    const auto note = state->crossProfileNote(at(1));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text, "Also defined in “B” — this profile is higher in the list, so this action wins.");

    // The content identity is kept per file until the next load.
    putInProfile("a", "sequences/mine.json", sequence("mine", 0.3, {{1, {}}}));
    EXPECT_TRUE(state->crossProfileNote(at(1)));
    state->load();
    EXPECT_EQ(state->crossProfileNote(at(1)), std::nullopt);
}

// Counts include disabled bindings and are keyed per filter. Row 4 is a disabled mouse binding,
// and it is still counted under mouse.
TEST_F(EditorConflictsTest, TheTableModelRowsCountsAndMarks) {
    add("p", {binding(swipe(3, "up"), action("maximize")), binding(keyPress(12), action("sleep")),
              binding(swipe(3, "up"), action("lockScreen")), binding(swipe(3, "up"), action("hideApp")),
              binding(Json{{"type", "mouseButton"}, {"button", 2}}, action("sleep"), false),
              binding(swipe(2, "up", "magicMouse"), action("sleep"))});
    open();
    auto model = state->tableModel();
    EXPECT_EQ(model.counts, (std::map<DeviceFilter, std::size_t>{{DeviceFilter::all, 6},
                                                                 {DeviceFilter::trackpad, 3},
                                                                 {DeviceFilter::magicMouse, 1},
                                                                 {DeviceFilter::mouse, 1},
                                                                 {DeviceFilter::keyboard, 1}}));
    ASSERT_EQ(model.rows.size(), 6u);
    const auto& first = model.rows[0];
    EXPECT_EQ(first.id, idAt(0));
    EXPECT_EQ(first.devicePill, "Trackpad");
    EXPECT_EQ(first.triggerText, "swipe UP with 3 fingers on the Trackpad");
    EXPECT_EQ(first.actionName, "Maximize window");
    EXPECT_EQ(first.actionText, "maximize the current window");
    // The first row starts selected after opening.
    EXPECT_TRUE(first.selected);
    std::vector<std::optional<std::string>> conflicts;
    std::vector<std::optional<std::string>> pills;
    for (const auto& row : model.rows) {
        conflicts.push_back(row.conflict);
        pills.push_back(row.devicePill);
    }
    // Rows 0, 2 and 3 share a trigger. Row 0 names row 2, and rows 2 and 3 name row 0, the first
    // other match in list order. The disabled row 4 gets no mark.
    EXPECT_THAT(conflicts, ElementsAre(usedBy("Lock screen"), std::nullopt, usedBy("Maximize window"),
                                       usedBy("Maximize window"), std::nullopt, std::nullopt));
    EXPECT_THAT(pills, ElementsAre("Trackpad", "Keyboard", "Trackpad", "Trackpad", "Mouse", "Magic Mouse"));

    // The filter narrows the rows but leaves the counts alone.
    state->setFilter(DeviceFilter::keyboard);
    model = state->tableModel();
    ASSERT_EQ(model.rows.size(), 1u);
    EXPECT_EQ(model.rows[0].id, idAt(1));
    EXPECT_EQ(model.counts.at(DeviceFilter::all), 6u) << "counts ignore the filter";
}

// After one edit, the single `Bindings` notification comes with a partial change listing every row
// whose mark or text changed. The test also rebuilds each row alone and compares it with the full
// table.
TEST_F(EditorConflictsTest, AnEditNamesTheRowsWhoseMarksItChangesAndTheyMatchTheWholeTable) {
    // 0 and 1 share a trigger; 2 and 3 stand alone.
    add("p", {binding(swipe(3, "up"), action("maximize")), binding(swipe(3, "up"), action("lockScreen")),
              binding(swipe(3, "left"), action("sleep")), binding(swipe(3, "down"), action("sleep"))});
    struct Case {
        const char* what;
        std::size_t edited;
        std::function<void(EditableBinding&)> change;
        std::vector<std::size_t> touched;
    };
    const auto direction = [](const char* to) {
        return [to](EditableBinding& b) { b.triggerValues.insert_or_assign("direction", std::string(to)); };
    };
    // Renaming touches only the edited row. The action change of row 0 touches row 1 too, because
    // row 1's mark names that action.
    const Case cases[] = {
        {"a new name", 2, [](EditableBinding& b) { b.name = "Rest"; }, {2}},
        {"joins a shared trigger", 2, direction("up"), {0, 1, 2}},
        {"leaves a shared trigger", 0, direction("right"), {0, 1}},
        {"moves from one binding's trigger to another's", 1, direction("left"), {0, 1, 2}},
        {"renames the action the other mark names",
         0,
         [](EditableBinding& b) { b.actionKind = "sleep"; },
         {0, 1}},
        {"switched off", 1, [](EditableBinding& b) { b.enabled = false; }, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reopening resets the profile before each case, so the cases do not build on each other.
        open();
        std::vector<std::uint32_t> heard;
        auto watch = state->observe([&](std::uint32_t changed) { heard.push_back(changed); });
        state->editBinding(idAt(c.edited), c.change);
        ASSERT_THAT(heard, ElementsAre(EditorState::Bindings));
        const auto& change = state->lastBindingsChange();
        EXPECT_FALSE(change.whole);
        std::vector<Uuid> expected;
        for (const auto i : c.touched) {
            expected.push_back(idAt(i));
        }
        EXPECT_THAT(change.ids, ::testing::UnorderedElementsAreArray(expected));
        // Each row built alone says what the whole table says.
        const auto whole = state->tableModel();
        for (std::size_t i = 0; i < whole.rows.size(); ++i) {
            EXPECT_EQ(state->row(idAt(i)), whole.rows[i]) << "row " << i;
        }
        EXPECT_EQ(state->filterCounts(), whole.counts);
    }
    // A row hidden by the filter is not built at all.
    state->setFilter(DeviceFilter::keyboard);
    EXPECT_EQ(state->row(idAt(0)), std::nullopt) << "hidden by the filter";
}

// A freshly added binding with nothing chosen has no pill, texts or mark. Bindings without an
// action give their partner the "another binding" mark.
TEST_F(EditorConflictsTest, TableRowsOfUnfinishedBindingsAndSelectionChanges) {
    add("p", {binding(swipe(3, "up"), action("maximize")), binding(swipe(3, "up"), action("sleep"))});
    open();
    state->addBinding(); // nothing chosen yet
    auto list = state->bindings();
    list[1].actionKind.clear();
    state->setBindings(list);
    const auto before = state->tableModel();
    EXPECT_EQ(before.rows[0].conflict, usedBy("another binding"));
    EXPECT_EQ(before.rows[1].conflict, usedBy("Maximize window"));
    const auto& fresh = before.rows[2];
    EXPECT_EQ(fresh.devicePill, std::nullopt);
    EXPECT_EQ(fresh.triggerText, std::nullopt);
    EXPECT_EQ(fresh.actionName, std::nullopt);
    EXPECT_EQ(fresh.actionText, std::nullopt);
    EXPECT_EQ(fresh.conflict, std::nullopt);
    // Filters with no bindings are left out of the counts, and a binding without a trigger counts
    // only under `all`.
    EXPECT_EQ(before.counts,
              (std::map<DeviceFilter, std::size_t>{{DeviceFilter::all, 3}, {DeviceFilter::trackpad, 2}}))
        << "a binding without a trigger is under no device";

    // Changing the selection flips only the `selected` flags, and other rows stay equal.
    state->setSelection(idAt(2));
    const auto after = state->tableModel();
    EXPECT_FALSE(after.rows[0].selected);
    EXPECT_TRUE(after.rows[2].selected);
    EXPECT_EQ(after.rows[1], before.rows[1]);

    // With its only partner disabled, row 0 loses its mark, and the disabled row gets none.
    edit(1, [](EditableBinding& b) { b.enabled = false; });
    const auto disabled = state->tableModel();
    EXPECT_EQ(disabled.rows[0].conflict, std::nullopt);
    EXPECT_EQ(disabled.rows[1].conflict, std::nullopt);
}

// Even `all` is missing from the counts when the profile has no bindings.
TEST_F(EditorConflictsTest, AnEmptyProfileHasNoRowsAndNoCounts) {
    add("p", {});
    open();
    const auto model = state->tableModel();
    EXPECT_TRUE(model.rows.empty());
    EXPECT_TRUE(model.counts.empty());
}

} // namespace
} // namespace fw
