/*
 * Tests how ActionSpec reads, writes and names each action kind. readAction parses JSON as if it
 * sat at bindings[0].action, so every error message carries that path. The round-trip test writes
 * each read action back, compares the result with the expected JSON, and reads it again to confirm
 * nothing is lost. Further tests pin the defaults the reader fills in, the exact error for each
 * malformed input, the display names, the desktop-dependent previous-app name, and the cutting of
 * long inline scripts.
 */
#include "profiles/ActionSpec.h"

#include "base/JsonValue.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Uses the path only for error messages, so the text passed in is just the action object. The same
// path prefix is why every expected error below begins with "bindings[0].action".
JsonResult<ActionSpec> readAction(const std::string& text) {
    return readJsonValue<ActionSpec>(Json::parse(text),
                                     JsonPath().member("bindings").index(0).member("action"));
}

// On a read error it records a non-fatal failure and returns a default ActionSpec. The current
// test keeps running, and its own comparisons then fail against that default.
ActionSpec action(const std::string& text) {
    auto read = readAction(text);
    if (!read) {
        ADD_FAILURE() << text << ": " << read.error().describe();
        return {};
    }
    return *read;
}

// Every kind, with and without its optional members. `written` is what writing gives back when it differs
// from the input (defaults the reader fills in, the short type spelling, dropped unknown members).
TEST(ActionSpec, EveryKindReadsAndWritesBack) {
    // A null `written` means writing should reproduce the input exactly.
    struct Case {
        const char* json;
        const char* written = nullptr;
    };
    // The paired cases show four rules. The long spellings maximizeWindow and unmaximizeWindow
    // write back short, and an empty modifiers list is dropped. A window screenTarget on
    // moveToZone and the default preserveOtherAxis and positioning on moveToAdjacentZone are
    // dropped. `previous`, `direction` and `edge` are always written, even when read as defaults.
    // hideApp discards members it does not know.
    const Case cases[] = {
        {R"({"type": "maximize"})"},
        {R"({"type": "maximizeWindow", "fixSlowResize": false})",
         R"({"type": "maximize", "fixSlowResize": false})"},
        {R"({"type": "unmaximize", "fixSlowResize": true})"},
        {R"({"type": "unmaximizeWindow"})", R"({"type": "unmaximize"})"},
        {R"({"type": "center"})"},
        {R"({"type": "center", "onMainScreen": false})"},
        {R"({"type": "moveCursor", "x": 10.5, "y": -20})"},
        {R"({"type": "moveCursor", "x": 0, "y": 0, "screenTarget": {"mode": "pointer"}})"},
        {R"({"type": "moveCursor", "x": 1, "y": 2, "screenTarget": {"mode": "window"}})"},
        {R"({"type": "moveCursor", "x": 1, "y": 2,
             "screenTarget": {"mode": "specific", "screen": {"vendor": 1, "model": 2, "serial": 3, "name": "LG"}}})"},
        {R"({"type": "mimicSwipe", "axis": "horizontal"})"},
        {R"({"type": "mimicSwipe", "axis": "vertical", "gain": 2.5})"},
        {R"({"type": "appSwitcher"})"},
        {R"({"type": "appSwitcher", "whenOpen": "restart", "openSelects": "current"})"},
        {R"({"type": "pressKey", "keyCode": 36})"},
        {R"({"type": "pressKey", "keyCode": 36, "modifiers": []})", R"({"type": "pressKey", "keyCode": 36})"},
        {R"({"type": "pressKey", "keyCode": 65547, "modifiers": ["option", "command"]})"},
        {R"({"type": "shell", "command": "say hi"})"},
        {R"({"type": "shellFile", "file": "scripts/a.sh"})"},
        {R"({"type": "shellFile", "file": "scripts/a.sh", "args": "-v x"})"},
        {R"({"type": "appleScript", "source": "beep"})"},
        {R"({"type": "appleScriptFile", "file": "a.scpt"})"},
        {R"({"type": "appleScriptFile", "file": "a.scpt", "args": ""})"},
        {R"({"type": "systemControl", "control": "volumeUp"})"},
        {R"({"type": "systemControl", "control": "brightnessDown", "fine": true})"},
        {R"({"type": "moveToZone", "zone": 4})"},
        {R"({"type": "moveToZone", "zone": 4, "screenTarget": {"mode": "window"}})",
         R"({"type": "moveToZone", "zone": 4})"},
        {R"({"type": "moveToZone", "zone": 12, "screenTarget": {"mode": "pointer"}})"},
        {R"({"type": "moveToAdjacentZone"})", R"({"type": "moveToAdjacentZone", "previous": false})"},
        {R"({"type": "moveToAdjacentZone", "previous": true, "preserveOtherAxis": true, "positioning": "center"})",
         R"({"type": "moveToAdjacentZone", "previous": true})"},
        {R"({"type": "moveToAdjacentZone", "previous": false, "preserveOtherAxis": false, "positioning": "edge"})"},
        {R"({"type": "moveToZoneInDirection"})",
         R"({"type": "moveToZoneInDirection", "direction": "left", "edge": "clamp"})"},
        {R"({"type": "moveToZoneInDirection", "preserveOtherAxis": false})",
         R"({"type": "moveToZoneInDirection", "direction": "left", "edge": "clamp", "preserveOtherAxis": false})"},
        {R"({"type": "moveToZoneInDirection", "direction": "up", "edge": "spillWrap", "positioning": "edgeAlongAxis"})"},
        {R"({"type": "moveToScreen", "screen": {"vendor": 1552, "model": 41216, "serial": 0}})"},
        {R"({"type": "moveToDisplay"})", R"({"type": "moveToDisplay", "previous": false})"},
        {R"({"type": "moveToDisplay", "previous": true})"},
        {R"({"type": "openFile", "path": "~/Documents/a b.pdf"})"},
        {R"({"type": "openURL", "url": "https://example.com/x?y=1"})"},
        {R"({"type": "actOnMenubar", "menuPath": "File > Export…"})"},
        {R"({"type": "actOnMenubar", "menuPath": "View/Zoom", "separator": "/"})"},
        {R"({"type": "missionControl"})"},
        {R"({"type": "appExpose"})"},
        {R"({"type": "previousApp"})"},
        {R"({"type": "fullscreen"})"},
        {R"({"type": "sleep"})"},
        {R"({"type": "lockScreen"})"},
        {R"({"type": "darkMode"})"},
        {R"({"type": "showDesktop"})"},
        {R"({"type": "minimizeWindow"})"},
        {R"({"type": "hideApp", "command": "ignored", "x": 1})", R"({"type": "hideApp"})"},
        // Null counts as absent, for read-as defaults too.
        {R"({"type": "moveToDisplay", "previous": null})", R"({"type": "moveToDisplay", "previous": false})"},
        {R"({"type": "center", "onMainScreen": null})", R"({"type": "center"})"},
    };
    // Holds variant indices, so the final check can prove that the table reaches every alternative
    // of ActionSpec::Kind.
    std::set<std::size_t> kindsSeen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto read = readAction(c.json);
        ASSERT_TRUE(read) << read.error().describe();
        // Compares JSON values rather than text, so member order and whitespace do not matter. For
        // example, 10.5 and -20 compare as numbers.
        const Json written = read->toJson();
        EXPECT_EQ(written, Json::parse(c.written ? c.written : c.json));
        // Reading the written form again must give the same value as the first read. This catches
        // a writer that drops something the reader keeps.
        auto again = readAction(written.dump());
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, *read);
        kindsSeen.insert(read->kind.index());
    }
    // The count matches the variant size only if each alternative appeared at least once. Adding a
    // kind without adding a case fails here.
    EXPECT_EQ(kindsSeen.size(), std::variant_size_v<ActionSpec::Kind>);
}

TEST(ActionSpec, ReaderFillsInDefaults) {
    const auto adjacent =
        std::get<MoveToAdjacentZoneAction>(action(R"({"type": "moveToAdjacentZone"})").kind);
    // The fields are positional: previous false, preserveOtherAxis true, positioning center. These
    // are the same values the writer leaves out.
    EXPECT_EQ(adjacent, (MoveToAdjacentZoneAction{false, true, GridPositioning::center}));

    const auto direction =
        std::get<MoveToZoneInDirectionAction>(action(R"({"type": "moveToZoneInDirection"})").kind);
    // The reader fills in direction left, edge clamp, preserveOtherAxis true and positioning
    // center.
    EXPECT_EQ(direction, (MoveToZoneInDirectionAction{GridDirection::left, GridEdgeBehavior::clamp, true,
                                                      GridPositioning::center}));

    const auto zone = std::get<MoveToZoneAction>(action(R"({"type": "moveToZone", "zone": 4})").kind);
    // A missing screenTarget on moveToZone becomes the window's screen. That is why writing
    // `{"mode": "window"}` back is redundant and the writer drops it.
    EXPECT_EQ(zone.screen, ScreenTarget::windowScreen());

    const auto key = std::get<PressKeyAction>(action(R"({"type": "pressKey", "keyCode": 36})").kind);
    EXPECT_TRUE(key.modifiers.empty());

    // Optional members the executor gives meaning to stay absent.
    const auto maximize = std::get<MaximizeWindowAction>(action(R"({"type": "maximizeWindow"})").kind);
    EXPECT_FALSE(maximize.fixSlowResize);
    // The long type name reads to a value equal to the short one.
    EXPECT_EQ(action(R"({"type": "maximizeWindow"})"), action(R"({"type": "maximize"})"));
    const auto cursor = std::get<MoveCursorAction>(action(R"({"type": "moveCursor", "x": 1, "y": 2})").kind);
    // moveCursor differs from moveToZone here: with no screenTarget its screen stays empty instead
    // of being set to the window's screen.
    EXPECT_FALSE(cursor.screen);
}

TEST(ActionSpec, FailuresNameTheMember) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Type names must match exactly, including case and spaces. A null member counts as missing. A
    // wrong JSON kind is reported at the member's own path, but a missing required member is
    // reported at the enclosing object. Array elements and nested objects extend the path, as in
    // modifiers[0] and screenTarget.
    const Case cases[] = {
        {R"({"type": "Maximize"})", "bindings[0].action.type: unknown action type 'Maximize'"},
        {R"({"type": "maximize window"})", "bindings[0].action.type: unknown action type 'maximize window'"},
        {R"({"type": ""})", "bindings[0].action.type: unknown action type ''"},
        {R"({"keyCode": 36})", "bindings[0].action: missing member 'type'"},
        {R"({"type": null})", "bindings[0].action: missing member 'type'"},
        {R"({"type": 3})", "bindings[0].action.type: expected a string"},
        {R"("maximize")", "bindings[0].action: expected an object"},
        {R"({"type": "pressKey", "keyCode": "36"})", "bindings[0].action.keyCode: expected an integer"},
        {R"({"type": "pressKey"})", "bindings[0].action: missing member 'keyCode'"},
        {R"({"type": "pressKey", "keyCode": 36, "modifiers": ["Command"]})",
         "bindings[0].action.modifiers[0]: unknown value 'Command'"},
        {R"({"type": "systemControl", "control": "VolumeUp"})",
         "bindings[0].action.control: unknown value 'VolumeUp'"},
        {R"({"type": "systemControl", "control": "eject"})",
         "bindings[0].action.control: unknown value 'eject'"},
        {R"({"type": "systemControl"})", "bindings[0].action: missing member 'control'"},
        {R"({"type": "mimicSwipe"})", "bindings[0].action: missing member 'axis'"},
        {R"({"type": "mimicSwipe", "axis": "diagonal"})",
         "bindings[0].action.axis: unknown value 'diagonal'"},
        {R"({"type": "mimicSwipe", "axis": "vertical", "gain": "3"})",
         "bindings[0].action.gain: expected a number"},
        {R"({"type": "appSwitcher", "whenOpen": "previous"})",
         "bindings[0].action.whenOpen: unknown value 'previous'"},
        {R"({"type": "appSwitcher", "openSelects": "next"})",
         "bindings[0].action.openSelects: unknown value 'next'"},
        {R"({"type": "center", "onMainScreen": 1})",
         "bindings[0].action.onMainScreen: expected true or false"},
        {R"({"type": "moveCursor", "x": 1})", "bindings[0].action: missing member 'y'"},
        {R"({"type": "moveCursor", "x": 1, "y": null})", "bindings[0].action: missing member 'y'"},
        {R"({"type": "moveCursor", "x": 1, "y": 2, "screenTarget": {"mode": "specific"}})",
         "bindings[0].action.screenTarget: missing member 'screen'"},
        {R"({"type": "moveToZone", "zone": 2.5})", "bindings[0].action.zone: expected an integer"},
        {R"({"type": "moveToZone", "zone": 2, "screenTarget": "pointer"})",
         "bindings[0].action.screenTarget: expected an object"},
        {R"({"type": "moveToAdjacentZone", "positioning": "Center"})",
         "bindings[0].action.positioning: unknown value 'Center'"},
        {R"({"type": "moveToZoneInDirection", "direction": "north"})",
         "bindings[0].action.direction: unknown value 'north'"},
        {R"({"type": "moveToZoneInDirection", "edge": "bounce"})",
         "bindings[0].action.edge: unknown value 'bounce'"},
        {R"({"type": "moveToScreen", "screen": {"vendor": 1, "model": 2}})",
         "bindings[0].action.screen: missing member 'serial'"},
        {R"({"type": "moveToDisplay", "previous": "yes"})",
         "bindings[0].action.previous: expected true or false"},
        {R"({"type": "shell"})", "bindings[0].action: missing member 'command'"},
        {R"({"type": "shellFile", "args": "x"})", "bindings[0].action: missing member 'file'"},
        {R"({"type": "appleScript", "source": 1})", "bindings[0].action.source: expected a string"},
        {R"({"type": "openFile", "url": "x"})", "bindings[0].action: missing member 'path'"},
        {R"({"type": "openURL"})", "bindings[0].action: missing member 'url'"},
        {R"({"type": "actOnMenubar", "path": "File"})", "bindings[0].action: missing member 'menuPath'"},
        {R"({"type": "actOnMenubar", "menuPath": "File", "separator": 1})",
         "bindings[0].action.separator: expected a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto read = readAction(c.json);
        ASSERT_FALSE(read);
        // describe() joins the path and the message with ": ", and the whole string must match.
        EXPECT_EQ(read.error().describe(), c.error);
    }
}

// Display names are built from the action's members. Each case below pins how one member is shown
// or left out.
TEST(ActionSpec, DisplayNames) {
    struct Case {
        const char* json;
        const char* name;
    };
    // Cursor coordinates are cut toward zero: 100.9 becomes 100, -3.5 becomes -3, and -0.5 becomes
    // 0, not -0; 1e20 is printed in full. A specific screen shows its name when it has one,
    // otherwise vendor:model:serial. onMainScreen appears only when true, and appSwitcher shows
    // whenOpen but not openSelects. Whatever order the modifiers are given in, they come out as
    // Shift+Super, with command shown as Super.
    const Case cases[] = {
        {R"({"type": "maximize", "fixSlowResize": false})", "maximize window"},
        {R"({"type": "unmaximize"})", "unmaximize window"},
        {R"({"type": "center"})", "center window"},
        {R"({"type": "center", "onMainScreen": false})", "center window"},
        {R"({"type": "center", "onMainScreen": true})", "center window (main screen)"},
        {R"({"type": "moveCursor", "x": 100.9, "y": -3.5})", "move cursor to (100, -3)"},
        {R"({"type": "moveCursor", "x": -0.5, "y": 1e20})", "move cursor to (0, 100000000000000000000)"},
        {R"({"type": "moveCursor", "x": 1, "y": 2, "screenTarget": {"mode": "window"}})",
         "move cursor to (1, 2) on the window's screen"},
        {R"({"type": "moveCursor", "x": 1, "y": 2, "screenTarget": {"mode": "pointer"}})",
         "move cursor to (1, 2) on the screen under the pointer"},
        {R"({"type": "moveCursor", "x": 1, "y": 2,
             "screenTarget": {"mode": "specific", "screen": {"vendor": 1, "model": 2, "serial": 3, "name": "LG"}}})",
         "move cursor to (1, 2) on LG"},
        {R"({"type": "moveCursor", "x": 1, "y": 2,
             "screenTarget": {"mode": "specific", "screen": {"vendor": 1, "model": 2, "serial": 3}}})",
         "move cursor to (1, 2) on display 1:2:3"},
        {R"({"type": "mimicSwipe", "axis": "vertical", "gain": 2})", "live mimic swipe (vertical)"},
        {R"({"type": "appSwitcher", "openSelects": "current"})", "app switcher"},
        {R"({"type": "appSwitcher", "whenOpen": "restart"})", "app switcher (whenOpen: restart)"},
        {R"({"type": "pressKey", "keyCode": 36})", "press key 36"},
        {R"({"type": "pressKey", "keyCode": 36, "modifiers": ["command", "shift"]})",
         "press key Shift+Super+36"},
        {R"({"type": "shell", "command": "echo hi"})", "shell: echo hi"},
        {R"({"type": "shellFile", "file": "scripts/a-very-long-file-name-that-is-never-cut-short.sh", "args": "x"})",
         "run script scripts/a-very-long-file-name-that-is-never-cut-short.sh"},
        {R"({"type": "appleScript", "source": "beep"})", "applescript: beep"},
        {R"({"type": "appleScriptFile", "file": "a.scpt"})", "run applescript a.scpt"},
        {R"({"type": "systemControl", "control": "volumeUp", "fine": true})", "volumeUp"},
        {R"({"type": "moveToZone", "zone": 4})", "move window to zone 4"},
        {R"({"type": "moveToZone", "zone": 4, "screenTarget": {"mode": "pointer"}})",
         "move window to zone 4 on the screen under the pointer"},
        {R"({"type": "moveToZone", "zone": 4,
             "screenTarget": {"mode": "specific", "screen": {"vendor": 1552, "model": 41216, "serial": 0}}})",
         "move window to zone 4 on display 1552:41216:0"},
        {R"({"type": "moveToAdjacentZone"})", "move window to next grid zone · fit axis, other centered"},
        {R"({"type": "moveToAdjacentZone", "previous": true, "positioning": "edge"})",
         "move window to previous grid zone · fit axis, other at edge"},
        {R"({"type": "moveToAdjacentZone", "preserveOtherAxis": false, "positioning": "edge"})",
         "move window to next grid zone · fill zone"},
        {R"({"type": "moveToZoneInDirection"})",
         "move window left in grid · stop at edge · fit axis, other centered"},
        {R"({"type": "moveToZoneInDirection", "direction": "right", "edge": "wrap", "positioning": "centerAlongAxis"})",
         "move window right in grid · wrap around · slide only, centered"},
        {R"({"type": "moveToZoneInDirection", "direction": "up", "edge": "spill", "positioning": "edgeAlongAxis"})",
         "move window up in grid · spill to display · slide only, at edge"},
        {R"({"type": "moveToZoneInDirection", "direction": "down", "edge": "spillWrap", "preserveOtherAxis": false})",
         "move window down in grid · spill + wrap · fill zone"},
        {R"({"type": "moveToScreen", "screen": {"vendor": 1, "model": 2, "serial": 3, "name": "DELL U2720Q"}})",
         "move window to DELL U2720Q"},
        {R"({"type": "moveToScreen", "screen": {"vendor": 1552, "model": 41216, "serial": 0}})",
         "move window to display 1552:41216:0"},
        {R"({"type": "moveToDisplay"})", "move window to next display"},
        {R"({"type": "moveToDisplay", "previous": true})", "move window to previous display"},
        {R"({"type": "openFile", "path": "~/a.txt"})", "open ~/a.txt"},
        {R"({"type": "openURL", "url": "https://example.com"})", "open https://example.com"},
        {R"({"type": "actOnMenubar", "menuPath": "File > Export…"})", "act on menu File › Export…"},
        {R"({"type": "actOnMenubar", "menuPath": " > > "})", "act on menu (no path)"},
        {R"({"type": "actOnMenubar", "menuPath": ""})", "act on menu (no path)"},
        {R"({"type": "actOnMenubar", "menuPath": "View::Zoom > In", "separator": "::"})",
         "act on menu View › Zoom > In"},
        {R"({"type": "actOnMenubar", "menuPath": "View>Zoom", "separator": ""})", "act on menu View › Zoom"},
        {R"({"type": "missionControl"})", "overview"},
        {R"({"type": "appExpose"})", "app windows"},
        {R"({"type": "fullscreen"})", "toggle fullscreen"},
        {R"({"type": "sleep"})", "sleep computer"},
        {R"({"type": "lockScreen"})", "lock screen"},
        {R"({"type": "darkMode"})", "toggle dark mode"},
        {R"({"type": "showDesktop"})", "show desktop"},
        {R"({"type": "minimizeWindow"})", "minimize window"},
        {R"({"type": "hideApp"})", "hide current app"},
    };
    // Menu paths are split on the separator, trimmed, stripped of empty segments and joined with
    // ›. " > > " leaves nothing and gives "(no path)". An empty separator splits on ">", as
    // "View>Zoom" shows. With "::", a literal ">" is kept. With preserveOtherAxis false, "fill
    // zone" replaces the positioning text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(action(c.json).displayName(), c.name);
    }
}

TEST(ActionSpec, ThePreviousAppIsNamedByTheKeysPostedForItOnThisDesktop) {
    // GNOME is also recognised inside a colon-separated list such as ubuntu:GNOME. Any other
    // desktop, or none at all, gives Alt+Tab.
    const std::pair<const char*, const char*> cases[] = {
        {"GNOME", "previous app (Super+Tab)"}, {"ubuntu:GNOME", "previous app (Super+Tab)"},
        {"KDE", "previous app (Alt+Tab)"},     {"XFCE", "previous app (Alt+Tab)"},
        {nullptr, "previous app (Alt+Tab)"},
    };
    for (const auto& [desktop, name] : cases) {
        SCOPED_TRACE(desktop ? desktop : "no desktop named");
        // Lives for one iteration only. The nullptr case stands for no desktop being named.
        const ScopedEnvironmentVariable current("XDG_CURRENT_DESKTOP", desktop);
        EXPECT_EQ(action(R"({"type": "previousApp"})").displayName(), name);
    }
}

TEST(ActionSpec, LongInlineScriptsAreCutAtFortyCharacters) {
    const std::string forty(40, 'a');
    struct Case {
        ActionSpec action;
        std::string name;
    };
    // Exactly 40 characters are kept whole, while 41 are cut to 40 plus an ellipsis. Counting is
    // by visible character: e followed by a combining accent counts once, so 39 x's plus that
    // letter make 40 and "tail" is cut. Likewise a pair of regional indicator symbols counts once,
    // so 39 x's plus the pair make exactly 40 and nothing is cut.
    const Case cases[] = {
        {{ShellAction{forty}}, "shell: " + forty},
        {{ShellAction{forty + "b"}}, "shell: " + forty + "…"},
        {{AppleScriptAction{forty + "bcd"}}, "applescript: " + forty + "…"},
        // Characters as the user sees them: an accented letter or a flag counts once.
        {{ShellAction{std::string(39, 'x') + "e\u0301" + "tail"}},
         "shell: " + std::string(39, 'x') + "e\u0301…"},
        {{ShellAction{std::string(39, 'x') + "\U0001F1E9\U0001F1EA"}},
         "shell: " + std::string(39, 'x') + "\U0001F1E9\U0001F1EA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.action.displayName(), c.name);
    }
}

TEST(ActionSpec, CoordinatesWithoutAnIntegerFormStillGetAName) {
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    // NaN and infinity have no integer form, so they appear as "nan" and "-inf". The third member,
    // nullopt, means no screen target.
    const ActionSpec a{MoveCursorAction{nan, -inf, std::nullopt}};
    EXPECT_EQ(a.displayName(), "move cursor to (nan, -inf)");
}

} // namespace
} // namespace fw
