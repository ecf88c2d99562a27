/*
 * Describes the editor's window and system action kinds as ActionKind records that pair form
 * fields and a readable sentence with conversions between an ActionSpec case and FieldValues.
 * Parameterless actions go through simpleAction with a test for their case and a fixed ActionSpec
 * to create. Actions with options build ActionKind directly, with toValues from actionToValues and
 * fromValues reading each field back with a fallback for missing or unknown text. Every kind built
 * directly here returns an empty identity. The grid moves share placement helpers that write only
 * choices that differ from the defaults. windowActionKinds returns all the kinds in the order they
 * are pushed.
 */
#include "editor/model/WindowActionKinds.h"

#include "base/ClampedInteger.h"
#include "base/Overloaded.h"
#include "editor/model/ScreenValues.h"

namespace fw {
namespace {

// Any ActionSpec holding Action matches, and a new one is created as a default-constructed Action.
template <class Action>
ActionKind plainKind(std::string id, std::string name, std::string help, std::string sentence) {
    return simpleAction(
        std::move(id), std::move(name), std::move(help), std::move(sentence),
        [](const ActionSpec& action) { return std::holds_alternative<Action>(action.kind); },
        ActionSpec{Action{}});
}

ActionKind displayKind(bool previous) {
    // The same word is used in the id's choice, the name, the help and the sentence, so the two
    // kinds read alike.
    const std::string word = previous ? "previous" : "next";
    return simpleAction(
        previous ? "moveToPreviousDisplay" : "moveToNextDisplay", "Move window to " + word + " display",
        previous
            ? "Send the current window to the previous display (right-to-left, wrapping), keeping its "
              "relative "
              "position and size."
            : "Send the current window to the next display (left-to-right, wrapping), keeping its relative "
              "position and size.",
        "move the window to the " + word + " display",
        [previous](const ActionSpec& action) {
            // Next and previous are one stored case, told apart by the previous flag, so each kind
            // claims only its own direction.
            const auto* move = std::get_if<MoveToDisplayAction>(&action.kind);
            return move && move->previous == previous;
        },
        ActionSpec{MoveToDisplayAction{previous}});
}

// Used by both Maximize and Unmaximize. The checkbox defaults to on.
FieldSpec fixSlowResizeField() {
    return fieldSpec(
        "fixSlowResize", "Force instant resize",
        "Some apps resize slowly or only partially when automated, so maximizing might take a couple of "
        "tries to fully fill the screen. This makes the resize happen in one step instead. On by "
        "default. Turn off only if it causes a problem with a particular app.",
        FieldKinds::Bool{.defaultValue = true}, true, true);
}

// Serves Maximize and Unmaximize, whose only option is fixSlowResize. The sentence is fixed and
// ignores the values.
template <class Action>
ActionKind resizeKind(std::string id, std::string name, std::string help, std::string sentence) {
    return ActionKind{
        .id = std::move(id),
        .name = std::move(name),
        .help = std::move(help),
        .fields = {fixSlowResizeField()},
        .hasVideo = false,
        .describe = [sentence = std::move(sentence)](const FieldValues&) { return sentence; },
        .identity = [](const FieldValues&) { return std::string(); },
        .toValues = actionToValues<Action>([](const Action& resize, FieldValues& values) {
            // The option is kept as an optional and passed through setOrRemove, so an unset flag
            // is not turned into false here.
            setOrRemove(values, "fixSlowResize", resize.fixSlowResize);
        }),
        .fromValues =
            [](const FieldValues& values) { return ActionSpec{Action{boolValue(values, "fixSlowResize")}}; },
    };
}

ActionKind centerKind() {
    return ActionKind{
        .id = "center",
        .name = "Center window",
        .help = "Move the current window to the middle of the screen.",
        .fields = {fieldSpec(
            "onMainScreen", "On main screen",
            "On: bring the window to your main display and center it there. Off: center it on the "
            "screen it's already on.",
            FieldKinds::Bool{.defaultValue = false}, true)},
        .hasVideo = false,
        .describe =
            [](const FieldValues& values) {
                // Only an explicit true adds " on the main screen". Absent or false leaves the
                // sentence plain.
                return std::string("center the current window") +
                       (boolValue(values, "onMainScreen") == true ? " on the main screen" : "");
            },
        .identity = [](const FieldValues&) { return std::string(); },
        .toValues =
            actionToValues<CenterWindowAction>([](const CenterWindowAction& center, FieldValues& values) {
                setOrRemove(values, "onMainScreen", center.onMainScreen);
            }),
        .fromValues =
            [](const FieldValues& values) {
                return ActionSpec{CenterWindowAction{boolValue(values, "onMainScreen")}};
            },
    };
}

ActionKind moveCursorKind() {
    // Both coordinates share the same field shape: 0 to 20000 points in steps of 1.
    const auto coordinate = [](std::string key, std::string label, std::string help) {
        return fieldSpec(std::move(key), std::move(label), std::move(help),
                         FieldKinds::Double{.min = 0, .max = 20000, .step = 1});
    };
    return ActionKind{
        .id = "moveCursor",
        .name = "Move cursor",
        .help = "Jump the mouse pointer to a fixed spot. By default the coordinates are absolute across the "
                "whole "
                "desktop; choose a screen to make them relative to that display instead (so they survive "
                "rearranging monitors).",
        .fields =
            {
                coordinate(
                    "x", "X",
                    "Horizontal position, in points from the left edge (of the desktop, or of the chosen "
                    "screen)."),
                coordinate("y", "Y",
                           "Vertical position, in points from the top edge (of the desktop, or of the chosen "
                           "screen)."),
                fieldSpec(
                    "screenMode", "Relative to",
                    "Absolute = coordinates across the whole desktop (default). Or make them relative to the "
                    "window's screen, the screen under the pointer, or a specific display.",
                    FieldKinds::ScreenTarget{.includeAbsolute = true}, true),
            },
        .hasVideo = false,
        .describe =
            [](const FieldValues& values) {
                // Hand-edited coordinates may be anything; they read clamped rather than undefined.
                const auto whole = [&](std::string_view key) {
                    // A missing coordinate reads 0, so an empty form describes "move the pointer
                    // to (0, 0)".
                    return std::to_string(clampedInteger<std::int64_t>(numberValue(values, key).value_or(0)));
                };
                std::string suffix;
                // With no screen target the coordinates are desktop-wide and the sentence gets no
                // suffix.
                if (const auto target = optionalScreenTarget(values)) {
                    suffix = std::visit(Overloaded{
                                            [](const ScreenTarget::WindowScreen&) {
                                                return std::string(" on the window's screen");
                                            },
                                            [](const ScreenTarget::PointerScreen&) {
                                                return std::string(" on the screen under the pointer");
                                            },
                                            [](const ScreenTarget::Specific& specific) {
                                                return " on " + specific.screen.label();
                                            },
                                        },
                                        target->kind);
                }
                return "move the pointer to (" + whole("x") + ", " + whole("y") + ")" + suffix;
            },
        .identity = [](const FieldValues&) { return std::string(); },
        .toValues = actionToValues<MoveCursorAction>([](const MoveCursorAction& move, FieldValues& values) {
            // Both coordinates are always written, even when 0.
            values.insert_or_assign("x", move.x);
            values.insert_or_assign("y", move.y);
            // A stored screen writes its target. Without one, the mode is set to "absolute" so the
            // picker shows its absolute choice instead of nothing.
            if (move.screen) {
                setScreenTarget(*move.screen, values);
            } else {
                values.insert_or_assign(std::string(ScreenKeys::mode), std::string("absolute"));
            }
        }),
        .fromValues =
            [](const FieldValues& values) {
                // Missing coordinates become 0, matching what describe shows, and the screen is
                // read as an optional target.
                return ActionSpec{MoveCursorAction{numberValue(values, "x").value_or(0),
                                                   numberValue(values, "y").value_or(0),
                                                   optionalScreenTarget(values)}};
            },
    };
}

ActionKind moveToZoneKind() {
    return ActionKind{
        .id = "moveToZone",
        .name = "Move window to grid zone",
        .help = "Snap the current window into a numbered zone of this profile's grid. Edit the grid (and see "
                "which "
                "number is which zone) in the grid editor.",
        .fields =
            {
                fieldSpec(
                    "zone", "Zone",
                    "Which numbered zone of the grid to snap the window into (zones count left-to-right, "
                    "top-to-bottom).",
                    FieldKinds::Int{.min = 1, .max = 64}),
                fieldSpec(
                    "screenMode", "On screen",
                    "Which display the zone is on: the screen the window is already on, the screen the mouse "
                    "pointer is on right now, or a specific display.",
                    FieldKinds::ScreenTarget{.includeAbsolute = false}, true),
            },
        .hasVideo = false,
        .describe =
            [](const FieldValues& values) {
                // A missing zone reads as zone 1, the same fallback fromValues uses.
                return "move the window to grid zone " +
                       std::to_string(intValue(values, "zone").value_or(1)) + zoneScreenSuffix(values);
            },
        .identity = [](const FieldValues&) { return std::string(); },
        .toValues = actionToValues<MoveToZoneAction>([](const MoveToZoneAction& move, FieldValues& values) {
            // The zone and its screen target are always written; this screen field offers no
            // absolute choice.
            values.insert_or_assign("zone", move.zone);
            setScreenTarget(move.screen, values);
        }),
        .fromValues =
            [](const FieldValues& values) {
                // Zone 1 is the fallback. The screen is read through screenTarget, not the
                // optional form used for the cursor.
                return ActionSpec{
                    MoveToZoneAction{intValue(values, "zone").value_or(1), screenTarget(values)}};
            },
    };
}

// On by default, matching the fallback in preserveOtherAxis().
FieldSpec preserveOtherAxisField() {
    return fieldSpec(
        "preserveOtherAxis", "Preserve other axis",
        "If moving horizontally, preserve height; if moving vertically, preserve width. If disabled, "
        "the window fully resizes and moves to fit the grid zone.",
        FieldKinds::Bool{.defaultValue = true}, true);
}

bool preserveOtherAxis(const FieldValues& values) {
    // Absent means true, the same as the field's default, so a form that never touched the
    // checkbox keeps the other axis.
    return boolValue(values, "preserveOtherAxis").value_or(true);
}

GridPositioning positioning(const FieldValues& values) {
    // A missing or unknown positioning becomes center, the value writePlacement leaves out.
    return fromString<GridPositioning>(stringValue(values, "positioning").value_or(""))
        .value_or(GridPositioning::center);
}

// Only what differs from the defaults is written, so a default move converts to empty values.
void writePlacement(bool preserve, GridPositioning placement, FieldValues& values) {
    // A move with preserve on and center placement writes nothing. Preserve off and a non-center
    // placement writes both keys. Reading back through preserveOtherAxis() and positioning()
    // restores the defaults for the keys left out.
    if (!preserve) {
        values.insert_or_assign("preserveOtherAxis", false);
    }
    if (placement != GridPositioning::center) {
        values.insert_or_assign("positioning", std::string(toString(placement)));
    }
}

std::string placement(const FieldValues& values) {
    // The sentence's placement phrase uses the same defaults as fromValues, so what is read
    // matches what is built.
    return std::string(placementPhrase(preserveOtherAxis(values), positioning(values)));
}

std::string edge(const FieldValues& values) {
    // A missing or unknown edge reads as "clamp", the fallback fromValues also uses.
    const auto behavior = fromString<GridEdgeBehavior>(stringValue(values, "edge").value_or(""));
    return std::string(edgePhrase(behavior.value_or(GridEdgeBehavior::clamp)));
}

ActionKind zoneInDirectionKind() {
    return ActionKind{
        .id = "moveToZoneInDirection",
        .name = "Move window across the grid",
        .help =
            "Move the window to the grid zone in a direction from the one it's in. Bind four of these (left, "
            "right, up, down) to walk the window around the grid with the keyboard.",
        .fields =
            {
                fieldSpec("direction", "Direction",
                          "Move to the zone to the left, right, above, or below the current one.",
                          FieldKinds::Enumeration{{enumOption("left", "Left"), enumOption("right", "Right"),
                                                   enumOption("up", "Up"), enumOption("down", "Down")}}),
                fieldSpec(
                    "edge", "At the edge",
                    "What to do at the edge of the grid: Stay put; Wrap around to the far side of the same "
                    "row/column; Spill onto the adjacent display's grid; or Spill and wrap (spill, but wrap "
                    "around to the far display when there's none adjacent).",
                    FieldKinds::Enumeration{{enumOption("clamp", "Stay put"),
                                             enumOption("wrap", "Wrap around"),
                                             enumOption("spill", "Spill to next display"),
                                             enumOption("spillWrap", "Spill to next display (wrap)")}}),
                preserveOtherAxisField(),
                zonePositioningField(),
            },
        .hasVideo = false,
        .describe =
            [](const FieldValues& values) {
                // The raw direction text goes into the sentence, for example "move the window up
                // in the grid · " followed by the edge and placement phrases, with "left" while
                // none is chosen.
                return "move the window " + stringValue(values, "direction").value_or("left") +
                       " in the grid · " + edge(values) + " · " + placement(values);
            },
        .identity = [](const FieldValues&) { return std::string(); },
        .toValues = actionToValues<MoveToZoneInDirectionAction>(
            [](const MoveToZoneInDirectionAction& move, FieldValues& values) {
                // Direction and edge are always written. The two placement choices are written
                // only when they differ from the defaults.
                values.insert_or_assign("direction", std::string(toString(move.direction)));
                values.insert_or_assign("edge", std::string(toString(move.edge)));
                writePlacement(move.preserveOtherAxis, move.positioning, values);
            }),
        .fromValues =
            [](const FieldValues& values) {
                // The fallbacks are left, clamp, preserve on and center. They agree with describe,
                // so an empty form describes the action it creates.
                return ActionSpec{MoveToZoneInDirectionAction{
                    fromString<GridDirection>(stringValue(values, "direction").value_or(""))
                        .value_or(GridDirection::left),
                    fromString<GridEdgeBehavior>(stringValue(values, "edge").value_or(""))
                        .value_or(GridEdgeBehavior::clamp),
                    preserveOtherAxis(values), positioning(values)}};
            },
    };
}

ActionKind moveToScreenKind() {
    return ActionKind{
        .id = "moveToScreen",
        .name = "Move window to screen",
        .help =
            "Send the current window to a specific display, keeping its position and size relative to that "
            "screen. If the chosen screen isn't connected, nothing moves.",
        .fields = {fieldSpec(
            "screen", "Screen",
            "Pick the display to send the window to. The list shows the displays connected right now.",
            FieldKinds::ScreenPicker{})},
        .hasVideo = false,
        .describe =
            [](const FieldValues& values) {
                // While no screen is chosen the sentence says so instead of naming one.
                const auto screen = screenRef(values);
                return "move the window to " +
                       (screen ? screen->label() : std::string("a screen (none chosen yet)"));
            },
        .identity = [](const FieldValues&) { return std::string(); },
        .toValues = actionToValues<MoveToScreenAction>(
            [](const MoveToScreenAction& move, FieldValues& values) { setScreenRef(move.screen, values); }),
        .fromValues =
            [](const FieldValues& values) {
                // A missing screen becomes a default ScreenRef, so the created action always holds
                // a reference.
                return ActionSpec{MoveToScreenAction{screenRef(values).value_or(ScreenRef{})}};
            },
    };
}

} // namespace

// Next and previous zone are one stored case split by the previous flag. Unlike the directional
// move, there is no screen field.
ActionKind adjacentZoneSpec(bool previous) {
    const std::string word = previous ? "previous" : "next";
    return ActionKind{
        .id = previous ? "moveToPreviousZone" : "moveToNextZone",
        .name = "Move window to " + word + " grid zone",
        .help = "Cycle the current window to the " + word +
                " zone of this profile's grid, wrapping around. Repeat to walk it through the grid. Always "
                "on the "
                "window's own screen.",
        .fields = {preserveOtherAxisField(), zonePositioningField()},
        .hasVideo = false,
        .describe =
            [word](const FieldValues& values) {
                // For the previous kind this reads "move the window to the previous grid zone · "
                // followed by the placement phrase.
                return "move the window to the " + word + " grid zone · " + placement(values);
            },
        .identity = [](const FieldValues&) { return std::string(); },
        .toValues = actionToValues<MoveToAdjacentZoneAction>(
            [](const MoveToAdjacentZoneAction& move, FieldValues& values) {
                // Only non-default placement choices are written, so a default move converts to
                // empty values.
                writePlacement(move.preserveOtherAxis, move.positioning, values);
            },
            [previous](const MoveToAdjacentZoneAction& move) { return move.previous == previous; }),
        .fromValues =
            [previous](const FieldValues& values) {
                // The flag comes from the kind, not the values, so the form cannot change which
                // way the move cycles.
                return ActionSpec{
                    MoveToAdjacentZoneAction{previous, preserveOtherAxis(values), positioning(values)}};
            },
    };
}

// The kinds are listed in the order they are pushed.
std::vector<ActionKind> windowActionKinds() {
    std::vector<ActionKind> kinds;
    // Maximize and Unmaximize come first and are the only kinds here with the instant-resize
    // option.
    kinds.push_back(resizeKind<MaximizeWindowAction>(
        "maximize", "Maximize window",
        "Grow the current window to fill its screen. Its old size is remembered.",
        "maximize the current window"));
    kinds.push_back(resizeKind<UnmaximizeWindowAction>(
        "unmaximize", "Unmaximize window",
        "Shrink the current window back to the size it had before it was maximized.",
        "restore the current window's previous size"));
    kinds.push_back(plainKind<ToggleFullscreenAction>("fullscreen", "Toggle fullscreen",
                                                      "Enter or leave fullscreen for the current window.",
                                                      "toggle fullscreen"));
    kinds.push_back(plainKind<MissionControlAction>(
        "missionControl", "Overview", "Open or close the desktop's overview of all open windows.",
        "open the overview"));
    kinds.push_back(plainKind<AppExposeAction>("appExpose", "App windows",
                                               "Show all windows of the current app side by side.",
                                               "show the current app's windows"));
    kinds.push_back(plainKind<PreviousAppAction>("previousApp", "Previous app",
                                                 "Switch straight back to the app you used last.",
                                                 "switch to the previous app"));
    kinds.push_back(centerKind());
    kinds.push_back(moveCursorKind());
    // Next display is pushed before previous, the reverse of the zone pair's flag order.
    kinds.push_back(displayKind(false));
    kinds.push_back(displayKind(true));
    kinds.push_back(plainKind<SleepComputerAction>("sleep", "Sleep", "Put the computer to sleep immediately.",
                                                   "put the computer to sleep"));
    kinds.push_back(plainKind<MinimizeWindowAction>(
        "minimizeWindow", "Minimize window", "Minimize the current window.", "minimize the current window"));
    kinds.push_back(plainKind<HideAppAction>(
        "hideApp", "Hide app", "Hide the current app: minimize all its windows.", "hide the current app"));
    kinds.push_back(moveToZoneKind());
    // Next zone comes before previous zone, followed by the directional grid move.
    kinds.push_back(adjacentZoneSpec(false));
    kinds.push_back(adjacentZoneSpec(true));
    kinds.push_back(zoneInDirectionKind());
    kinds.push_back(moveToScreenKind());
    kinds.push_back(plainKind<ShowDesktopAction>(
        "showDesktop", "Show desktop", "Push every window aside to show the desktop.", "show the desktop"));
    kinds.push_back(plainKind<ToggleDarkModeAction>(
        "darkMode", "Toggle dark mode", "Switch between light and dark appearance.", "toggle dark mode"));
    kinds.push_back(plainKind<LockScreenAction>("lockScreen", "Lock screen", "Lock the screen immediately.",
                                                "lock the screen"));
    return kinds;
}

} // namespace fw
