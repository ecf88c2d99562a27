/*
 * Declares the action kinds a binding can run and ActionSpec, the variant that holds exactly one
 * of them. Each kind is a plain struct with a static type string, sometimes a legacyType,
 * defaulted equality, and a fields template. That template names each member's JSON key and calls
 * the Fields object's required, optional, defaulted, omittedWhenEmpty or omittedWhenDefault for
 * it. Self is a template parameter, so one fields function serves both a const and a mutable
 * action. The kinds with no data share PlainAction, whose tag struct supplies the type and the
 * display name.
 */
#pragma once

#include "base/JsonError.h"
#include "profiles/GridDirection.h"
#include "profiles/GridEdgeBehavior.h"
#include "profiles/GridPositioning.h"
#include "profiles/MimicAxis.h"
#include "profiles/ModifierName.h"
#include "profiles/RecordFields.h"
#include "profiles/ScreenRef.h"
#include "profiles/ScreenTarget.h"
#include "profiles/SwitcherOpenSelect.h"
#include "profiles/SwitcherReentry.h"
#include "profiles/SystemControl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fw {

// One struct per action kind, stored as a tagged record (TaggedRecord.h): `type` is the JSON "type" as
// written, `legacyType` a second spelling that is still read. Optional members left absent get their
// meaning from the executor; the others are filled in by the reader when the JSON leaves them out.

struct MaximizeWindowAction {
    static constexpr std::string_view type = "maximize";
    // With both spellings declared, either "maximize" or "maximizeWindow" in the JSON names this
    // kind.
    static constexpr std::string_view legacyType = "maximizeWindow";
    // Absent and false are distinct values, and the defaulted equality counts them as different.
    std::optional<bool> fixSlowResize;
    bool operator==(const MaximizeWindowAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.optional("fixSlowResize", self.fixSlowResize);
    }
};

// Same shape as MaximizeWindowAction but with its own type strings, so the two remain separate
// variant alternatives.
struct UnmaximizeWindowAction {
    static constexpr std::string_view type = "unmaximize";
    static constexpr std::string_view legacyType = "unmaximizeWindow";
    std::optional<bool> fixSlowResize;
    bool operator==(const UnmaximizeWindowAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.optional("fixSlowResize", self.fixSlowResize);
    }
};

struct CenterWindowAction {
    // Declares no legacyType, so "center" is its only spelling.
    static constexpr std::string_view type = "center";
    std::optional<bool> onMainScreen;
    bool operator==(const CenterWindowAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.optional("onMainScreen", self.onMainScreen);
    }
};

struct MoveCursorAction {
    static constexpr std::string_view type = "moveCursor";
    double x = 0; // points; global unless a screen is given
    double y = 0;
    std::optional<ScreenTarget> screen; // JSON key "screenTarget"
    bool operator==(const MoveCursorAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        // Both coordinates are required keys; only the screen target may be left out.
        f.required("x", self.x);
        f.required("y", self.y);
        f.optional("screenTarget", self.screen);
    }
};

struct MimicSwipeAction {
    static constexpr std::string_view type = "mimicSwipe";
    // horizontal is only the value of a default-constructed struct, since the axis key is
    // required.
    MimicAxis axis = MimicAxis::horizontal;
    // displayName ignores gain, so two swipes that differ only in gain show the same name yet
    // compare unequal.
    std::optional<double> gain;
    bool operator==(const MimicSwipeAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("axis", self.axis);
        f.optional("gain", self.gain);
    }
};

struct AppSwitcherAction {
    static constexpr std::string_view type = "appSwitcher";
    std::optional<SwitcherReentry> whenOpen;
    // displayName shows whenOpen only; openSelects does not appear in the name.
    std::optional<SwitcherOpenSelect> openSelects;
    bool operator==(const AppSwitcherAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.optional("whenOpen", self.whenOpen);
        f.optional("openSelects", self.openSelects);
    }
};

struct PressKeyAction {
    static constexpr std::string_view type = "pressKey";
    std::int64_t keyCode = 0; // 0x10000 and above: a media or system key
    std::vector<ModifierName> modifiers;
    bool operator==(const PressKeyAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("keyCode", self.keyCode);
        // The modifier list is a vector rather than an optional, so no modifiers is simply an
        // empty vector. There is no separate absent state to compare.
        f.omittedWhenEmpty("modifiers", self.modifiers);
    }
};

struct ShellAction {
    static constexpr std::string_view type = "shell";
    // Stored whole; only displayName shortens it.
    std::string command;
    bool operator==(const ShellAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("command", self.command);
    }
};

struct ShellFileAction {
    static constexpr std::string_view type = "shellFile";
    std::string file;
    // args is one string, not a list, and an absent args compares unequal to an empty one.
    std::optional<std::string> args;
    bool operator==(const ShellFileAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("file", self.file);
        f.optional("args", self.args);
    }
};

struct AppleScriptAction {
    static constexpr std::string_view type = "appleScript";
    std::string source;
    bool operator==(const AppleScriptAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("source", self.source);
    }
};

// Mirrors ShellFileAction field for field; only its type string keeps the two kinds apart.
struct AppleScriptFileAction {
    static constexpr std::string_view type = "appleScriptFile";
    std::string file;
    std::optional<std::string> args;
    bool operator==(const AppleScriptFileAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("file", self.file);
        f.optional("args", self.args);
    }
};

struct SystemControlAction {
    static constexpr std::string_view type = "systemControl";
    // playPause is only the value of a default-constructed struct, since the control key is
    // required.
    SystemControl control = SystemControl::playPause;
    std::optional<bool> fine;
    bool operator==(const SystemControlAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("control", self.control);
        f.optional("fine", self.fine);
    }
};

struct MoveToZoneAction {
    static constexpr std::string_view type = "moveToZone";
    // 1 is only the value of a default-constructed struct, since the zone key is required.
    std::int64_t zone = 1;
    ScreenTarget screen = ScreenTarget::windowScreen(); // JSON key "screenTarget"
    bool operator==(const MoveToZoneAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("zone", self.zone);
        // The default given here must stay equal to the member initialiser above. displayName also
        // adds no suffix for the window's own screen.
        f.omittedWhenDefault("screenTarget", self.screen, ScreenTarget::windowScreen());
    }
};

struct MoveToAdjacentZoneAction {
    static constexpr std::string_view type = "moveToAdjacentZone";
    // false means the next zone; displayName shows "previous" or "next" from it.
    bool previous = false;
    bool preserveOtherAxis = true;
    GridPositioning positioning = GridPositioning::center;
    bool operator==(const MoveToAdjacentZoneAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.defaulted("previous", self.previous);
        // The true passed here repeats the member initialiser, and the two must change together.
        f.omittedWhenDefault("preserveOtherAxis", self.preserveOtherAxis, true);
        f.omittedWhenDefault("positioning", self.positioning, GridPositioning::center);
    }
};

struct MoveToZoneInDirectionAction {
    static constexpr std::string_view type = "moveToZoneInDirection";
    GridDirection direction = GridDirection::left;
    GridEdgeBehavior edge = GridEdgeBehavior::clamp;
    bool preserveOtherAxis = true;
    GridPositioning positioning = GridPositioning::center;
    bool operator==(const MoveToZoneInDirectionAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        // Unlike MoveToAdjacentZoneAction's previous, both direction and edge carry enum
        // initialisers: left and clamp.
        f.defaulted("direction", self.direction);
        f.defaulted("edge", self.edge);
        f.omittedWhenDefault("preserveOtherAxis", self.preserveOtherAxis, true);
        f.omittedWhenDefault("positioning", self.positioning, GridPositioning::center);
    }
};

struct MoveToScreenAction {
    static constexpr std::string_view type = "moveToScreen";
    // A ScreenRef rather than a ScreenTarget: this kind names one screen, and displayName shows
    // its label.
    ScreenRef screen;
    bool operator==(const MoveToScreenAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("screen", self.screen);
    }
};

struct MoveToDisplayAction {
    static constexpr std::string_view type = "moveToDisplay";
    // As in MoveToAdjacentZoneAction, false picks the next display.
    bool previous = false;
    bool operator==(const MoveToDisplayAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.defaulted("previous", self.previous);
    }
};

struct OpenFileAction {
    static constexpr std::string_view type = "openFile";
    // displayName shows the path after "open ", exactly as it shows a URL, so an OpenFileAction
    // and an OpenURLAction can show the same text.
    std::string path;
    bool operator==(const OpenFileAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("path", self.path);
    }
};

struct OpenURLAction {
    static constexpr std::string_view type = "openURL";
    std::string url;
    bool operator==(const OpenURLAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("url", self.url);
    }
};

struct ActOnMenubarAction {
    static constexpr std::string_view type = "actOnMenubar";
    std::string path;                     // JSON key "menuPath"
    std::optional<std::string> separator; // absent or empty: ">"
    bool operator==(const ActOnMenubarAction&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        // The member is path while the key is menuPath, so renaming one does not rename the other.
        f.required("menuPath", self.path);
        f.optional("separator", self.separator);
    }
};

// The kinds that carry nothing: `Tag` gives the JSON type and the display name.
template <class Tag> struct PlainAction {
    // Copied from the tag so that the type and display name can be read off the action type
    // without naming its tag.
    static constexpr std::string_view type = Tag::type;
    static constexpr std::string_view displayName = Tag::displayName;
    // Two actions of the same PlainAction kind always compare equal, since they have no members.
    bool operator==(const PlainAction&) const = default;

    // The empty body gives these kinds no JSON keys beyond their type.
    template <class Self, class Fields> static void fields(Self&, Fields&) {}
};

struct MissionControlTag {
    static constexpr std::string_view type = "missionControl";
    // A display name may differ from the type: "missionControl" shows as "overview".
    static constexpr std::string_view displayName = "overview";
};
struct AppExposeTag {
    static constexpr std::string_view type = "appExpose";
    static constexpr std::string_view displayName = "app windows";
};
struct PreviousAppTag {
    static constexpr std::string_view type = "previousApp";
    // Followed by the keys that are posted for it, which depend on the desktop.
    static constexpr std::string_view displayName = "previous app";
};
struct ToggleFullscreenTag {
    static constexpr std::string_view type = "fullscreen";
    static constexpr std::string_view displayName = "toggle fullscreen";
};
struct SleepComputerTag {
    static constexpr std::string_view type = "sleep";
    static constexpr std::string_view displayName = "sleep computer";
};
struct LockScreenTag {
    static constexpr std::string_view type = "lockScreen";
    static constexpr std::string_view displayName = "lock screen";
};
struct ToggleDarkModeTag {
    static constexpr std::string_view type = "darkMode";
    static constexpr std::string_view displayName = "toggle dark mode";
};
struct ShowDesktopTag {
    static constexpr std::string_view type = "showDesktop";
    static constexpr std::string_view displayName = "show desktop";
};
// Unlike MaximizeWindowAction, this type keeps the ...Window spelling and declares no legacyType.
struct MinimizeWindowTag {
    static constexpr std::string_view type = "minimizeWindow";
    static constexpr std::string_view displayName = "minimize window";
};
struct HideAppTag {
    static constexpr std::string_view type = "hideApp";
    static constexpr std::string_view displayName = "hide current app";
};

using MissionControlAction = PlainAction<MissionControlTag>;
using AppExposeAction = PlainAction<AppExposeTag>;
using PreviousAppAction = PlainAction<PreviousAppTag>;
using ToggleFullscreenAction = PlainAction<ToggleFullscreenTag>;
using SleepComputerAction = PlainAction<SleepComputerTag>;
using LockScreenAction = PlainAction<LockScreenTag>;
using ToggleDarkModeAction = PlainAction<ToggleDarkModeTag>;
using ShowDesktopAction = PlainAction<ShowDesktopTag>;
using MinimizeWindowAction = PlainAction<MinimizeWindowTag>;
using HideAppAction = PlainAction<HideAppTag>;

// The action half of a binding: what the program does when a trigger fires. A plain value, copied freely.
struct ActionSpec {
    using Kind =
        std::variant<MaximizeWindowAction, UnmaximizeWindowAction, CenterWindowAction, MoveCursorAction,
                     MimicSwipeAction, AppSwitcherAction, PressKeyAction, ShellAction, ShellFileAction,
                     AppleScriptAction, AppleScriptFileAction, SystemControlAction, MoveToZoneAction,
                     MoveToAdjacentZoneAction, MoveToZoneInDirectionAction, MoveToScreenAction,
                     MoveToDisplayAction, OpenFileAction, OpenURLAction, ActOnMenubarAction,
                     MissionControlAction, AppExposeAction, PreviousAppAction, ToggleFullscreenAction,
                     SleepComputerAction, LockScreenAction, ToggleDarkModeAction, ShowDesktopAction,
                     MinimizeWindowAction, HideAppAction>;
    // A default-constructed ActionSpec holds the first alternative, a MaximizeWindowAction with
    // fixSlowResize empty.
    Kind kind;

    // The short English name that the activity log and the on-screen message show.
    std::string displayName() const;

    // Two specs are equal only when they hold the same alternative and that alternative's members
    // compare equal.
    bool operator==(const ActionSpec&) const = default;

    static JsonResult<ActionSpec> fromJson(const Json& j, const JsonPath& at);
    Json toJson() const;
};

} // namespace fw
