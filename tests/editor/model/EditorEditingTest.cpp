/*
 * Drives an EditorState through its editing calls: adding, duplicating and removing bindings,
 * choosing trigger and action kinds, enabling, and opening the sequence and message sheets. Each
 * test writes a profile through the rig, opens a fresh state on it and reads the results back
 * through bindings(), selection(), the highlight flags and the sheet accessors. The glows that
 * guide to the pickers run on the rig's manual timer loop. Their expiry is checked by advancing
 * that loop in exact steps rather than by real time.
 */
#include "editor/model/EditorRig.h"
#include "editor/model/ValueMaking.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace ProfileJson;
using ::testing::ElementsAre;

class EditorEditingTest : public ::testing::Test, protected EditorRig {
protected:
    // Varies fingers and direction so that rows differ: i = 0, 1, 2 give 3, 4, 5 fingers up, and i
    // = 3, 4 give 3, 4 fingers down. Every binding gets the same maximize action.
    void openWith(int count) {
        std::vector<Json> list;
        for (int i = 0; i < count; ++i) {
            list.push_back(binding(swipe(3 + i % 3, i < 3 ? "up" : "down"), action("maximize")));
        }
        put("p", profile("P", list));
        open();
    }
    // Lets a test keep referring to bindings by id after removals and additions shift their
    // positions.
    std::vector<Uuid> ids() const {
        std::vector<Uuid> out;
        for (const auto& b : state->bindings()) {
            out.push_back(b.id);
        }
        return out;
    }
};

// Adding while the trackpad filter is on switches the filter back to all, so the new row is
// visible. It also selects the new row and lights the trigger picker.
TEST_F(EditorEditingTest, AddingShowsEverythingSelectsTheNewBindingAndGuidesToThePickers) {
    openWith(1);
    state->setFilter(DeviceFilter::trackpad);
    state->addBinding();
    ASSERT_EQ(state->bindings().size(), 2u);
    // Until its trigger is chosen it belongs to no device.
    EXPECT_EQ(state->filterCounts(),
              (std::map<DeviceFilter, std::size_t>{{DeviceFilter::all, 2}, {DeviceFilter::trackpad, 1}}));
    // Copied before any kind is chosen: only the generated id and enabled = true are filled in.
    const EditableBinding fresh = at(1);
    EXPECT_EQ(fresh, (EditableBinding{.id = fresh.id,
                                      .enabled = true,
                                      .name = "",
                                      .notes = "",
                                      .hud = {},
                                      .triggerKind = "",
                                      .triggerValues = {},
                                      .actionKind = "",
                                      .actionValues = {},
                                      .sourceProfile = {},
                                      .loaded = {}}));
    EXPECT_EQ(state->filter(), DeviceFilter::all);
    EXPECT_EQ(state->selection(), fresh.id);
    EXPECT_TRUE(state->highlightTriggerPicker());

    // Three seconds is still inside the four-second glow, so the picker is switched off by
    // choosing the kind, not by the timer.
    timers.advanceBy(3.0);
    state->setTriggerKind("tap", fresh.id);
    EXPECT_FALSE(state->highlightTriggerPicker());
    EXPECT_TRUE(state->highlightActionPicker());
    // Choosing a kind fills that kind's defaults, here device and finger count for "tap" and a
    // zone for "moveToZone".
    EXPECT_EQ(at(1).triggerValues, (FieldValues{{"device", text("trackpad")}, {"fingers", integer(3)}}));
    state->setActionKind("moveToZone", fresh.id);
    EXPECT_FALSE(state->highlightActionPicker());
    EXPECT_EQ(at(1).actionValues, (FieldValues{{"zone", integer(3)}}));
}

// Trace: the first add lights the picker at t = 0 and the second at t = 3, yet the glow is still
// lit at 3.999 and off at exactly 4.0. The action glow starts at 4.0 with setTriggerKind, is still
// lit at 7.999 and ends at 8.0. The step queued by the second add does not cut it short.
TEST_F(EditorEditingTest, AGlowEndsFourSecondsAfterThePulseThatStartedIt) {
    openWith(0);
    state->addBinding();
    timers.advanceBy(3.0);
    state->addBinding(); // a second pulse 3 s later
    timers.advanceBy(0.999);
    EXPECT_TRUE(state->highlightTriggerPicker());
    timers.advanceBy(0.001);
    EXPECT_FALSE(state->highlightTriggerPicker()) << "the first pulse's step ends the glow at 4.0 s";

    state->setTriggerKind("keyPress", idAt(1));
    timers.advanceBy(3.999);
    EXPECT_TRUE(state->highlightActionPicker());
    timers.advanceBy(0.001);
    EXPECT_FALSE(state->highlightActionPicker());
}

// The one glow step still queued fires after the state is destroyed: advanceBy reports running
// exactly one timer, and it must not touch the freed state.
TEST_F(EditorEditingTest, PendingGlowStepsDoNothingOnceTheStateIsGone) {
    openWith(0);
    state->addBinding();
    state.reset();
    EXPECT_EQ(timers.advanceBy(5.0), 1u);
}

TEST_F(EditorEditingTest, DuplicatingPutsTheCopyRightAfterTheOriginal) {
    openWith(5);
    // The comma chain sets three fields in one statement. Giving hud a HUDConfig means the copy
    // must also carry a message setting, not only the name, notes and disabled flag.
    edit(2, [](EditableBinding& b) {
        b.name = "Third", b.notes = "n", b.enabled = false;
        b.hud = HUDConfig{};
    });
    const auto original = at(2);
    // The copy is inserted at index 3, right after the original at index 2, and becomes the
    // selection.
    state->duplicate(original.id);
    ASSERT_EQ(state->bindings().size(), 6u);
    auto copy = at(3);
    EXPECT_NE(copy.id, original.id);
    EXPECT_EQ(state->selection(), copy.id);
    // Taking over the original's id lets one equality check cover every other field.
    copy.id = original.id;
    EXPECT_EQ(copy, original);
    // An id that is not in the list leaves the list at six.
    state->duplicate(Uuid::random());
    EXPECT_EQ(state->bindings().size(), 6u);
}

// Trace: in [A, B, C] with A selected, removing B keeps A selected. Removing C leaves [A], and two
// adds give [A, D, E]. With D selected, removing D selects E even though the filter may hide it.
// Removing E selects A as the new last binding, and removing A leaves no selection.
TEST_F(EditorEditingTest, RemovingSelectsTheNextOrTheNewLastBinding) {
    openWith(3);
    const auto before = ids();
    state->setSelection(before[0]);
    state->remove(before[1]);
    EXPECT_EQ(state->selection(), before[0]) << "another binding was selected";
    state->remove(before[2]);
    state->addBinding();
    state->addBinding();
    const auto three = ids();
    state->setSelection(three[1]);
    state->setFilter(DeviceFilter::magicMouse);
    state->remove(three[1]);
    EXPECT_EQ(state->selection(), three[2]) << "the one that followed, hidden by the filter or not";
    state->remove(three[2]);
    EXPECT_EQ(state->selection(), three[0]) << "the new last one";
    state->remove(three[0]);
    EXPECT_EQ(state->selection(), std::nullopt);
}

// Choosing the kind the binding already has keeps its values, including extra keys. Another kind
// replaces them with its defaults, and the empty kind clears them.
TEST_F(EditorEditingTest, ChoosingTheSameTriggerKindKeepsItsValuesAndAnotherDropsThemAll) {
    openWith(1);
    // Adds a key no default would produce, so keeping or dropping the values shows in the
    // comparison.
    edit(0, [](EditableBinding& b) { b.triggerValues["devSerial"] = std::string("T-1"); });
    const auto values = at(0).triggerValues;
    state->setTriggerKind("gesture", idAt(0));
    EXPECT_EQ(at(0).triggerValues, values);
    state->setTriggerKind("tap", idAt(0));
    EXPECT_EQ(at(0).triggerValues, (FieldValues{{"device", text("trackpad")}, {"fingers", integer(3)}}));
    state->setTriggerKind("", idAt(0));
    EXPECT_EQ(at(0).triggerValues, FieldValues{});
    EXPECT_FALSE(state->highlightActionPicker()) << "the binding has an action";
    // An unknown action kind gets no values at all.
    state->setActionKind("nonsense", idAt(0));
    EXPECT_EQ(at(0).actionValues, FieldValues{});
}

// The binding starts disabled. Enabling it first asks through mouseAdvice and leaves it disabled.
// Only onConfirm enables it, and no system-gesture alert follows even though a warning entry is
// present.
TEST_F(EditorEditingTest, EnablingARiskyClickAsksAndConfirmingRaisesNoAlert) {
    put("p", profile("P", {binding(Json{{"type", "mouseButton"}, {"button", 0}}, action("sleep"), false)}));
    systemWarnings["mouse/any/0/1/"] = "never shown";
    open();
    state->setEnabled(true, idAt(0));
    EXPECT_FALSE(at(0).enabled);
    ASSERT_TRUE(state->mouseAdvice());
    EXPECT_EQ(state->mouseAdvice()->confirmLabel, "Enable Anyway");
    state->mouseAdvice()->onConfirm();
    EXPECT_TRUE(at(0).enabled);
    EXPECT_EQ(state->systemGestureAlert(), std::nullopt);
}

// Enabling a binding whose trigger identity has a system warning raises that warning as an alert.
// Enabling a binding that is already enabled does not raise it again.
TEST_F(EditorEditingTest, EnablingShowsAStandingSystemGestureConflictAgain) {
    systemWarnings["gesture/trackpad/3/up"] = "Three up shows the overview.";
    put("p", profile("P", {binding(swipe(3, "up"), action("sleep"), false)}));
    open();
    state->setEnabled(true, idAt(0));
    EXPECT_TRUE(at(0).enabled);
    EXPECT_EQ(state->systemGestureAlert(), "Three up shows the overview.");
    state->setSystemGestureAlert(std::nullopt);
    state->setEnabled(true, idAt(0));
    EXPECT_EQ(state->systemGestureAlert(), std::nullopt) << "already enabled";
    state->setEnabled(false, idAt(0));
    EXPECT_FALSE(at(0).enabled);
}

// In the combined view, adding, duplicating, removing and enabling all leave the list exactly as
// it was.
TEST_F(EditorEditingTest, TheCombinedViewIsReadOnly) {
    openWith(2);
    state->requestSwitch(combinedViewID);
    const auto before = state->bindings();
    state->addBinding();
    state->duplicate(idAt(0));
    state->remove(idAt(0));
    state->setEnabled(false, idAt(0));
    EXPECT_EQ(state->bindings(), before);
}

// The second argument decides whether the sheet starts from the file's keystrokes (false) or from
// none (true). Starting from none still keeps the file's name and pause but clears autoNamed. With
// a missing file, the sheet starts from a default definition carrying the binding's name.
TEST_F(EditorEditingTest, TheSequenceSheetStartsFromTheFileOrAnEmptySequence) {
    put("p", profile("P", {binding(keySequence("sequences/s.json"), action("sleep")),
                           binding(keySequence("sequences/missing.json"), action("sleep"))}));
    putInProfile("p", "sequences/s.json",
                 R"({"name": "Undo", "autoNamed": true, "maxPauseBetweenKeystrokes": 0.5,
                     "keystrokes": [{"keyCode": 6, "downAt": 0}]})");
    open();
    edit(1, [](EditableBinding& b) { b.name = "Named"; });

    state->openSequenceEditor(idAt(0), false);
    ASSERT_TRUE(state->sequenceEditing());
    EXPECT_EQ(state->sequenceEditing()->bindingID, idAt(0));
    EXPECT_EQ(state->sequenceEditing()->file, "sequences/s.json");
    EXPECT_EQ(state->sequenceEditing()->definition.keystrokes.size(), 1u);
    // Every call makes a new request id, so a sheet can tell a new request from the one it already
    // shows.
    const auto firstRequest = state->sequenceEditing()->id;

    state->openSequenceEditor(idAt(0), true);
    EXPECT_NE(state->sequenceEditing()->id, firstRequest);
    EXPECT_TRUE(state->sequenceEditing()->definition.keystrokes.empty());
    EXPECT_FALSE(state->sequenceEditing()->definition.autoNamed);
    EXPECT_EQ(state->sequenceEditing()->definition.name, "Undo");
    EXPECT_EQ(state->sequenceEditing()->definition.maxPauseBetweenKeystrokes, 0.5);

    state->openSequenceEditor(idAt(1), true);
    KeySequenceDefinition empty;
    empty.name = "Named";
    EXPECT_EQ(state->sequenceEditing()->definition, empty);
}

// With no device, only "file" is replaced and other trigger values such as devName stay. Each
// apply raises seqContentVersion by one.
TEST_F(EditorEditingTest, TheSequenceSheetsResultRemembersTheKeyboardButFiresOnAny) {
    put("p", profile("P", {binding(keySequence("sequences/s.json"), action("sleep"))}));
    open();
    const auto version = state->seqContentVersion();
    edit(0, [](EditableBinding& b) { b.triggerValues["devName"] = std::string("Old"); });
    state->applySequenceFile("sequences/new.json", std::nullopt, idAt(0));
    EXPECT_EQ(at(0).triggerValues,
              (FieldValues{{"file", text("sequences/new.json")}, {"devName", text("Old")}}));
    EXPECT_EQ(state->seqContentVersion(), version + 1);

    // With a device, the vendor, product, name and anyDevice = true are written. The empty serial
    // adds no key.
    state->applySequenceFile("sequences/new.json",
                             InputDeviceRef{.vendorID = 1, .productID = 2, .serial = {}, .name = "Board"},
                             idAt(0));
    EXPECT_EQ(at(0).triggerValues, (FieldValues{{"file", text("sequences/new.json")},
                                                {"devVendor", integer(1)},
                                                {"devProduct", integer(2)},
                                                {"devName", text("Board")},
                                                {"anyDevice", true}}));
}

// The sheet receives the sentences for the binding's trigger and action. A binding with neither
// gets the words "trigger" and "action" instead.
TEST_F(EditorEditingTest, TheMessageSheetGetsTheSentencesAndGivesBackTheSettings) {
    openWith(1);
    state->addBinding();
    state->openHUDEditor(idAt(0));
    ASSERT_TRUE(state->hudEditing());
    EXPECT_EQ(state->hudEditing()->triggerName, "swipe UP with 3 fingers on the Trackpad");
    EXPECT_EQ(state->hudEditing()->actionName, "Maximize window");
    state->openHUDEditor(idAt(1));
    EXPECT_EQ(state->hudEditing()->triggerName, "trigger");
    EXPECT_EQ(state->hudEditing()->actionName, "action");

    HUDConfig hud;
    hud.title = "Big";
    // applyHUD stores the sheet's result on the binding with that id.
    state->applyHUD(hud, idAt(0));
    EXPECT_EQ(at(0).hud, hud);
}

} // namespace
} // namespace fw
