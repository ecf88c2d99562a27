/*
 * Checks the editor schema's catalogue of action kinds against stored ActionSpec values. The main
 * path runs from a stored spec through actionValues, which finds the one kind whose toValues
 * accepts it and returns that kind with editable FieldValues. It then runs back through the kind's
 * fromValues, which must rebuild the same spec. Other tests cover how fromValues replaces missing
 * or wrongly typed values with defaults, the sentence describe builds, when a field is shown, the
 * values a newly chosen kind or trigger starts with, and when a kind's values are complete.
 */
#include "editor/model/EditorSchema.h"
#include "editor/model/FakeSchemaServices.h"
#include "editor/model/ValueMaking.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using ::testing::ElementsAre;

// schema is built from services, and members are constructed in declaration order, so services
// must stay declared above it.
class ActionKindsTest : public ::testing::Test {
protected:
    FakeSchemaServices services;
    EditorSchema schema{services};

    // Looks up a kind by id and records a test failure naming the id when the schema has no such
    // kind.
    const ActionKind& kind(std::string_view id) {
        const ActionKind* found = schema.action(id);
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }
};

// One screen reference shared by the samples and cases that target a specific display.
const ScreenRef studio{.vendor = 1552, .model = 41006, .serial = 7, .name = "Studio"};

// Stored actions with the members each kind converts, and the kind that shows them.
std::vector<std::pair<std::string, ActionSpec>> storedSamples() {
    // Several kinds appear more than once, with members set, left at their defaults or left empty.
    // This checks that each shape of a stored action maps to the same kind and round-trips.
    return {
        {"maximize", {MaximizeWindowAction{false}}},
        {"maximize", {MaximizeWindowAction{}}},
        {"unmaximize", {UnmaximizeWindowAction{true}}},
        {"fullscreen", {ToggleFullscreenAction{}}},
        {"missionControl", {MissionControlAction{}}},
        {"appExpose", {AppExposeAction{}}},
        {"previousApp", {PreviousAppAction{}}},
        {"appSwitcher", {AppSwitcherAction{SwitcherReentry::prev, SwitcherOpenSelect::current}}},
        {"appSwitcher", {AppSwitcherAction{}}},
        {"center", {CenterWindowAction{true}}},
        {"mimicSwipe", {MimicSwipeAction{MimicAxis::horizontal, -2.5}}},
        {"mimicSwipe", {MimicSwipeAction{MimicAxis::vertical, {}}}},
        {"moveCursor", {MoveCursorAction{12.5, 40, {}}}},
        {"moveCursor", {MoveCursorAction{1, 2, ScreenTarget::pointerScreen()}}},
        {"moveCursor", {MoveCursorAction{1, 2, ScreenTarget::specific(studio)}}},
        {"moveToNextDisplay", {MoveToDisplayAction{false}}},
        {"moveToPreviousDisplay", {MoveToDisplayAction{true}}},
        {"pressKey", {PressKeyAction{1, {ModifierName::command, ModifierName::shift}}}},
        {"pressKey", {PressKeyAction{0, {}}}},
        {"sleep", {SleepComputerAction{}}},
        {"systemControl", {SystemControlAction{SystemControl::volumeDown, true}}},
        {"systemControl", {SystemControlAction{SystemControl::mute, {}}}},
        {"openFile", {OpenFileAction{"/Applications/Calculator.app"}}},
        {"openURL", {OpenURLAction{"https://example.org"}}},
        {"actOnMenubar", {ActOnMenubarAction{"File/Save", "/"}}},
        {"actOnMenubar", {ActOnMenubarAction{"Go > Back", {}}}},
        {"minimizeWindow", {MinimizeWindowAction{}}},
        {"hideApp", {HideAppAction{}}},
        {"moveToZone", {MoveToZoneAction{4, ScreenTarget::windowScreen()}}},
        {"moveToZone", {MoveToZoneAction{2, ScreenTarget::specific(studio)}}},
        {"moveToNextZone", {MoveToAdjacentZoneAction{false, true, GridPositioning::center}}},
        {"moveToPreviousZone", {MoveToAdjacentZoneAction{true, false, GridPositioning::edgeAlongAxis}}},
        {"moveToZoneInDirection",
         {MoveToZoneInDirectionAction{GridDirection::up, GridEdgeBehavior::spillWrap, false,
                                      GridPositioning::edge}}},
        {"moveToScreen", {MoveToScreenAction{studio}}},
        {"showDesktop", {ShowDesktopAction{}}},
        {"darkMode", {ToggleDarkModeAction{}}},
        {"lockScreen", {LockScreenAction{}}},
        {"shell", {ShellAction{"echo hi"}}},
        {"shellFile", {ShellFileAction{"/Users/a/x.sh", ""}}},
        {"shellFile", {ShellFileAction{"scripts/x.sh", {}}}},
        {"appleScript", {AppleScriptAction{"beep"}}},
        {"appleScriptFile", {AppleScriptFileAction{"~/s.scpt", "a b"}}},
    };
}

// Besides checking the order, every kind is checked to have no video and to give no identity, even
// for values it does not know. Lookup by id is exact, so an empty or capitalised id finds nothing.
TEST_F(ActionKindsTest, TheCatalogueListsTheThirtyTwoKindsInMenuOrder) {
    std::vector<std::string> ids;
    for (const auto& k : schema.actions()) {
        ids.push_back(k.id);
        EXPECT_FALSE(k.hasVideo);
        EXPECT_EQ(k.videoName({}), std::nullopt);
        EXPECT_EQ(k.identity({{"x", 1.0}}), "");
    }
    EXPECT_THAT(ids, ElementsAre("maximize", "unmaximize", "fullscreen", "missionControl", "appExpose",
                                 "previousApp", "appSwitcher", "center", "mimicSwipe", "moveCursor",
                                 "moveToNextDisplay", "moveToPreviousDisplay", "pressKey", "sleep",
                                 "systemControl", "openFile", "openURL", "actOnMenubar", "minimizeWindow",
                                 "hideApp", "moveToZone", "moveToNextZone", "moveToPreviousZone",
                                 "moveToZoneInDirection", "moveToScreen", "showDesktop", "darkMode",
                                 "lockScreen", "shell", "shellFile", "appleScript", "appleScriptFile"));
    EXPECT_EQ(schema.action(""), nullptr);
    EXPECT_EQ(schema.action("Maximize"), nullptr);
    EXPECT_EQ(schema.action("maximize")->name, "Maximize window");
    EXPECT_EQ(schema.action("moveToPreviousZone")->name, "Move window to previous grid zone");
}

TEST_F(ActionKindsTest, EveryStoredActionHasOneKindAndConvertsBackUnchanged) {
    for (const auto& [id, stored] : storedSamples()) {
        SCOPED_TRACE(stored.toJson().dump());
        // Counting every kind that accepts the spec, not just the first, catches two kinds
        // claiming the same stored action.
        int accepting = 0;
        for (const auto& k : schema.actions()) {
            accepting += k.toValues(stored).has_value() ? 1 : 0;
        }
        EXPECT_EQ(accepting, 1);
        const auto match = schema.actionValues(stored);
        ASSERT_TRUE(match);
        EXPECT_EQ(match->kind->id, id);
        // Converting the values back must give the stored spec exactly, so nothing is lost on the
        // way through the editor.
        EXPECT_EQ(match->kind->fromValues(match->values), stored);
    }
}

TEST_F(ActionKindsTest, WhatStoredActionsConvertTo) {
    struct Case {
        ActionSpec stored;
        FieldValues values;
    };
    // Members that equal what fromValues fills in are left out: the adjacent-zone spec converts to
    // no values, and the round-trip test shows no values convert back to it. Optional members
    // appear only when set. A shell file with an empty argument string gives args and noCopy,
    // while absent arguments give only file, and a cursor move with no screen target gets the
    // absolute screen mode.
    const Case cases[] = {
        {{MoveToAdjacentZoneAction{false, true, GridPositioning::center}}, {}},
        {{MoveCursorAction{1919.7, 40, {}}}, {{"x", 1919.7}, {"y", 40.0}, {"screenMode", text("absolute")}}},
        {{ShellFileAction{"/Users/a/x.sh", ""}},
         {{"file", text("/Users/a/x.sh")}, {"args", text("")}, {"noCopy", true}}},
        {{ShellFileAction{"scripts/x.sh", {}}}, {{"file", text("scripts/x.sh")}}},
        {{SystemControlAction{SystemControl::volumeUp, false}}, {{"control", text("volumeUp")}}},
        {{ActOnMenubarAction{"File > Save", ""}}, {{"menuPath", text("File > Save")}}},
        {{PressKeyAction{3, {}}}, {{"keyCode", integer(3)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toJson().dump());
        const auto match = schema.actionValues(c.stored);
        ASSERT_TRUE(match);
        EXPECT_EQ(match->values, c.values);
    }
}

// fromValues takes a value only when it has the expected type and a known text; anything else gets
// the default. An integer stands in for a number, so x 5 becomes 5. But the text 7 for y gives 0,
// and an integer 1 or 0 given for a flag is ignored in favour of the flag's default.
TEST_F(ActionKindsTest, MissingOrMistypedValuesTakeTheDefaults) {
    struct Case {
        const char* kind;
        FieldValues values;
        ActionSpec stored;
    };
    // A specific screen mode without the screen fields leaves the target empty, and a screen with
    // only a vendor leaves the screen empty. An unknown control name gives playPause while a valid
    // fine flag is kept. An empty separator is treated as none, noCopy without arguments leaves
    // the arguments absent, and fields a kind does not have are ignored.
    const Case cases[] = {
        {"moveToZoneInDirection",
         {},
         {MoveToZoneInDirectionAction{GridDirection::left, GridEdgeBehavior::clamp, true,
                                      GridPositioning::center}}},
        {"moveCursor",
         {{"x", integer(5)}, {"y", text("7")}, {"screenMode", text("specific")}},
         {MoveCursorAction{5, 0, {}}}},
        {"moveToScreen", {{"scrVendor", integer(1)}}, {MoveToScreenAction{ScreenRef{}}}},
        {"moveToZone",
         {{"screenMode", text("pointer")}},
         {MoveToZoneAction{1, ScreenTarget::pointerScreen()}}},
        {"moveToNextZone",
         {{"preserveOtherAxis", integer(0)}, {"positioning", text("middle")}},
         {MoveToAdjacentZoneAction{false, true, GridPositioning::center}}},
        {"maximize", {{"fixSlowResize", integer(1)}}, {MaximizeWindowAction{}}},
        {"appSwitcher",
         {{"whenOpen", text("sideways")}, {"openSelects", text("current")}},
         {AppSwitcherAction{{}, SwitcherOpenSelect::current}}},
        {"mimicSwipe", {}, {MimicSwipeAction{MimicAxis::vertical, {}}}},
        {"mimicSwipe",
         {{"axis", text("horizontal")}, {"gain", integer(2)}},
         {MimicSwipeAction{MimicAxis::horizontal, 2.0}}},
        {"pressKey", {}, {PressKeyAction{0, {}}}},
        {"systemControl",
         {{"control", text("louder")}, {"fine", false}},
         {SystemControlAction{SystemControl::playPause, false}}},
        {"actOnMenubar", {{"separator", text("")}}, {ActOnMenubarAction{"", {}}}},
        {"openFile", {}, {OpenFileAction{""}}},
        {"appleScriptFile", {{"noCopy", true}}, {AppleScriptFileAction{"", {}}}},
        {"lockScreen", {{"anything", true}}, {LockScreenAction{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(kind(c.kind).fromValues(c.values), c.stored);
    }
}

TEST_F(ActionKindsTest, Sentences) {
    // With scrName present the screen is named in the sentence. Without it, as the zone case
    // shows, the screen is shown as vendor:model:serial.
    const FieldValues studioValues{{"scrVendor", integer(1)},
                                   {"scrModel", integer(2)},
                                   {"scrSerial", integer(3)},
                                   {"scrName", text("Studio")}};
    struct Case {
        const char* kind;
        FieldValues values;
        const char* sentence;
    };
    // Coordinates are cut toward zero, so 1919.7 becomes 1919 and -3.9 becomes -3; a missing
    // coordinate or NaN shows 0, and 1e300 is clamped to the largest signed 64-bit value.
    // onMainScreen given as an integer is ignored. For mimicSwipe and pressKey a missing value
    // shows as a question mark, even though a newly chosen mimicSwipe starts with a vertical axis.
    const Case cases[] = {
        {"maximize", {{"fixSlowResize", false}}, "maximize the current window"},
        {"unmaximize", {}, "restore the current window's previous size"},
        {"fullscreen", {}, "toggle fullscreen"},
        {"missionControl", {}, "open the overview"},
        {"appExpose", {}, "show the current app's windows"},
        {"moveToPreviousDisplay", {}, "move the window to the previous display"},
        {"hideApp", {}, "hide the current app"},
        {"center", {{"onMainScreen", true}}, "center the current window on the main screen"},
        {"center", {{"onMainScreen", integer(1)}}, "center the current window"},
        {"moveCursor", {{"x", 1919.7}, {"y", integer(40)}}, "move the pointer to (1919, 40)"},
        {"moveCursor",
         {{"x", -3.9}, {"screenMode", text("window")}},
         "move the pointer to (-3, 0) on the window's screen"},
        {"moveCursor",
         {{"screenMode", text("pointer")}},
         "move the pointer to (0, 0) on the screen under the pointer"},
        {"moveCursor", with(studioValues, {{"screenMode", text("specific")}}),
         "move the pointer to (0, 0) on Studio"},
        {"moveCursor",
         {{"x", 1e300}, {"y", std::numeric_limits<double>::quiet_NaN()}},
         "move the pointer to (9223372036854775807, 0)"},
        {"moveToZone", {}, "move the window to grid zone 1"},
        {"moveToZone",
         {{"zone", integer(5)}, {"screenMode", text("pointer")}},
         "move the window to grid zone 5 on the screen under the pointer"},
        {"moveToZone",
         {{"zone", integer(2)},
          {"screenMode", text("specific")},
          {"scrVendor", integer(1)},
          {"scrModel", integer(2)},
          {"scrSerial", integer(3)}},
         "move the window to grid zone 2 on display 1:2:3"},
        {"moveToNextZone", {}, "move the window to the next grid zone · fit axis, other centered"},
        {"moveToPreviousZone",
         {{"preserveOtherAxis", false}, {"positioning", text("edge")}},
         "move the window to the previous grid zone · fill zone"},
        {"moveToNextZone",
         {{"positioning", text("centerAlongAxis")}},
         "move the window to the next grid zone · slide only, centered"},
        {"moveToZoneInDirection",
         {},
         "move the window left in the grid · stop at edge · fit axis, other centered"},
        {"moveToZoneInDirection",
         {{"direction", text("diagonal")},
          {"edge", text("spillWrap")},
          {"positioning", text("edgeAlongAxis")}},
         "move the window diagonal in the grid · spill + wrap · slide only, at edge"},
        {"moveToScreen", {}, "move the window to a screen (none chosen yet)"},
        {"moveToScreen", studioValues, "move the window to Studio"},
        {"appSwitcher", {{"whenOpen", text("prev")}}, "open / step the app switcher (previous when open)"},
        {"appSwitcher", {}, "open / step the app switcher"},
        {"appSwitcher",
         {{"whenOpen", text("sideways")}},
         "open / step the app switcher (sideways when open)"},
        {"mimicSwipe", {}, "drive the ? system gesture live"},
        {"mimicSwipe", {{"axis", text("vertical")}}, "drive the vertical system gesture live"},
        {"pressKey",
         {{"keyCode", integer(1)}, {"modifiers", Mods{ModifierName::command, ModifierName::shift}}},
         "press Shift+Super+S"},
        {"pressKey", {}, "press ?"},
        {"systemControl", {{"control", text("volumeDown")}, {"fine", true}}, "turn the volume down a little"},
        {"systemControl",
         {{"control", text("brightnessUp")}, {"fine", true}},
         "turn the brightness up a little"},
        {"systemControl", {{"control", text("playPause")}, {"fine", true}}, "play / pause the current media"},
        {"systemControl", {{"control", text("mute")}}, "mute / unmute the sound"},
        {"systemControl", {}, "press a system control key"},
        {"openFile", {{"path", text("/Applications/Calculator.app")}}, "open “Calculator.app”"},
        {"openFile", {{"path", text("/Users/a/Documents/")}}, "open “Documents”"},
        {"openFile", {{"path", text("")}}, "open “(no file chosen)”"},
        {"openURL",
         {{"url", text("https://example.org/0123456789/012345678")}},
         "open “https://example.org/0123456789/012345678”"},
        {"openURL",
         {{"url", text("https://example.org/0123456789/0123456789")}},
         "open “https://example.org/0123456789/012345678…”"},
        {"actOnMenubar", {{"menuPath", text("File > > Save ")}}, "act on menu “File › Save”"},
        {"actOnMenubar",
         {{"menuPath", text("File/Save")}, {"separator", text("/")}},
         "act on menu “File › Save”"},
        {"actOnMenubar", {{"menuPath", text("")}}, "act on menu (no path yet)"},
        {"shell", {{"command", text("\n\necho hi\nexit")}}, "run “echo hi”"},
        {"shell", {{"command", text("echo hi\r\nexit")}}, "run “echo hi\r\nexit”"},
        {"shell", {}, "run “”"},
        {"appleScript", {{"source", text("display dialog \"a\"")}}, "run AppleScript “display dialog \"a\"”"},
        {"shellFile", {{"file", text("/Users/a/x.sh")}, {"args", text("-v")}}, "run the script “x.sh”"},
        {"appleScriptFile", {}, "run the AppleScript “(no file chosen)”"},
    };
    // A URL of 40 characters is shown whole, and one of 41 is cut to 40 plus an ellipsis. A menu
    // path is split on its separator, > when none is given, with blank parts dropped and › between
    // the rest. A shell command shows its first non-blank line, and a CR LF pair does not end that
    // line. A file shows its last path component even after a trailing slash, and empty values get
    // placeholder text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(kind(c.kind).describe(c.values), c.sentence);
    }
}

// The fine field is visible only while control holds one of the four volume or brightness names as
// text. A missing control, mute, or a control stored as an integer hides it.
TEST_F(ActionKindsTest, TheFineStepsFieldShowsOnlyForVolumeAndBrightness) {
    const FieldSpec* fine = kind("systemControl").field("fine");
    ASSERT_NE(fine, nullptr);
    const IdentityInUse any = [](std::string_view) { return true; };
    for (const char* control : {"volumeUp", "volumeDown", "brightnessUp", "brightnessDown"}) {
        EXPECT_TRUE(fine->isShown({{"control", text(control)}}, any)) << control;
    }
    EXPECT_FALSE(fine->isShown({{"control", text("mute")}}, any));
    EXPECT_FALSE(fine->isShown({}, any));
    EXPECT_FALSE(fine->isShown({{"control", integer(3)}}, any));
}

// defaults lists only the fields a kind or trigger pre-fills. Kinds such as maximize and pressKey
// start with no values, moveToZone starts at zone 3, and the mouse button trigger's click count is
// the text 1, not an integer.
TEST_F(ActionKindsTest, DefaultsOfANewlyChosenKind) {
    struct Case {
        const char* kind;
        FieldValues values;
    };
    const Case cases[] = {
        {"lockScreen", {}},
        {"maximize", {}},
        {"center", {}},
        {"appSwitcher", {}},
        {"pressKey", {}},
        {"moveToNextZone", {}},
        {"moveToScreen", {}},
        {"mimicSwipe", {{"axis", text("vertical")}}},
        {"moveCursor", {{"x", 0.0}, {"y", 0.0}}},
        {"systemControl", {{"control", text("playPause")}}},
        {"openFile", {{"path", text("")}}},
        {"openURL", {{"url", text("")}}},
        {"actOnMenubar", {{"menuPath", text("")}}},
        {"moveToZone", {{"zone", integer(3)}}},
        {"moveToZoneInDirection", {{"direction", text("left")}, {"edge", text("clamp")}}},
        {"shell", {{"command", text("")}}},
        {"shellFile", {{"file", text("")}}},
        {"appleScriptFile", {{"file", text("")}}},
        {"appleScript", {{"source", text("")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(EditorSchema::defaults(kind(c.kind)), c.values);
    }
    // Trigger defaults come from the same static defaults, applied to trigger kinds looked up by
    // id.
    const auto trigger = [&](std::string_view id) { return EditorSchema::defaults(*schema.trigger(id)); };
    EXPECT_EQ(
        trigger("gesture"),
        (FieldValues{{"device", text("trackpad")}, {"fingers", integer(3)}, {"direction", text("up")}}));
    EXPECT_EQ(trigger("tipTap"),
              (FieldValues{{"device", text("trackpad")}, {"fingers", integer(3)}, {"side", text("left")}}));
    EXPECT_EQ(trigger("keyPress"), FieldValues{});
    EXPECT_EQ(trigger("keySequence"), FieldValues{});
    EXPECT_EQ(trigger("mouseButton"), (FieldValues{{"clicks", text("1")}}));
}

// isComplete requires a recorded keyCode for pressKey, so modifiers alone do not count while key
// code 0 does. shell has no required value and is complete when empty.
TEST_F(ActionKindsTest, APressedKeyMustBeRecordedBeforeSaving) {
    EXPECT_FALSE(kind("pressKey").isComplete({{"modifiers", Mods{ModifierName::command}}}));
    EXPECT_TRUE(kind("pressKey").isComplete({{"keyCode", integer(0)}}));
    EXPECT_TRUE(kind("shell").isComplete({}));
}

} // namespace
} // namespace fw
