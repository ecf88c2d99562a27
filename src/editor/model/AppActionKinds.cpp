/*
 * Defines the editor's app action kinds as KindSpec<ActionSpec> values, each pairing form fields
 * with conversions. describe turns filled values into the tail of the binding sentence. toValues,
 * built with actionToValues, reads only the matching alternative of a stored ActionSpec into a
 * FieldValues map. fromValues builds the stored action back from that map, and identity is empty
 * for every kind here. Several kinds leave a key out when the stored action lacks it (no
 * modifiers, fine off, no separator), so a round trip adds no keys. Two templates share the layout
 * of typed scripts and script files, and appActionKinds assembles every kind in a fixed order.
 */
#include "editor/model/AppActionKinds.h"

#include "base/UnicodeText.h"
#include "editor/model/KeyLabels.h"
#include "profiles/MenuPath.h"
#include "profiles/ModifierSymbols.h"

namespace fw {
namespace {

// Longest run of user text quoted in a sentence: the URL and the first line of a typed script are
// cut to it by shortenedText, so a long entry does not swamp the summary.
constexpr std::size_t sentenceTextLimit = 40;
// Shown in place of a file name when the path field is empty, by the open-file kind and by both
// script-file kinds.
const std::string noFile = "(no file chosen)";

// Identity shared by every kind in this file, so each of them reports an empty identity whatever
// its values.
std::string emptyIdentity(const FieldValues&) {
    return {};
}

// A string field's value, or the empty string when stringValue finds none; the builders below then
// treat an unset field like an empty one.
std::string text(const FieldValues& values, std::string_view key) {
    return stringValue(values, key).value_or("");
}

// The first line that is not empty; a carriage return and line feed together are one character, not a break.
std::string firstLine(std::string_view source) {
    std::string line;
    // Walks grapheme clusters, not bytes, so a multi-byte character is never split. Newlines
    // before any text are skipped rather than ending the line, e.g. "\n\nsay hi\nls" gives "say
    // hi".
    for (const auto& character : graphemes(source)) {
        if (character != "\n") {
            line += character;
        } else if (!line.empty()) {
            break;
        }
    }
    // Text with no line break comes back whole, and text made only of newlines gives the empty
    // string.
    return line;
}

// Builds the switcher kind from two enumeration fields, each given a fixed default label for when
// it is unset.
ActionKind appSwitcherKind() {
    FieldSpec whenOpen =
        fieldSpec("whenOpen", "When already open",
                  "What another trigger of this binding does while the switcher is on screen: step "
                  "forward, step back, do nothing, or start over.",
                  FieldKinds::Enumeration{{enumOption("next", "Next"), enumOption("prev", "Previous"),
                                           enumOption("ignore", "Ignore"), enumOption("restart", "Restart")}},
                  true);
    // toValues writes whenOpen only when the stored action sets it, so an unset switcher falls
    // back to this label rather than a chosen option.
    whenOpen.defaultText = fixedDefault("Next");
    FieldSpec openSelects = fieldSpec(
        "openSelects", "Opening selects",
        "previous: opening immediately highlights your last-used app. current: opening "
        "just shows the switcher; every step is explicit.",
        FieldKinds::Enumeration{{enumOption("previous", "Previous"), enumOption("current", "Current")}}, true,
        true);
    openSelects.defaultText = fixedDefault("Previous");
    return ActionKind{
        .id = "appSwitcher",
        .name = "App switcher",
        .help =
            "Open the app switcher and step through your apps. When triggered by touch, lifting all fingers "
            "confirms the selection.",
        .fields = {std::move(whenOpen), std::move(openSelects)},
        .hasVideo = false,
        .describe =
            [](const FieldValues& values) {
                // Option words appear as stored except "prev", which is spelled out. E.g. whenOpen
                // "restart" gives "open / step the app switcher (restart when open)", and no
                // whenOpen leaves the bare phrase.
                std::string sentence = "open / step the app switcher";
                if (auto word = stringValue(values, "whenOpen")) {
                    sentence += " (" + (*word == "prev" ? std::string("previous") : *word) + " when open)";
                }
                return sentence;
            },
        .identity = emptyIdentity,
        .toValues =
            actionToValues<AppSwitcherAction>([](const AppSwitcherAction& switcher, FieldValues& values) {
                // Each optional member is written only when set, so a switcher without it
                // round-trips to a map without that key.
                if (switcher.whenOpen) {
                    values.insert_or_assign("whenOpen", std::string(toString(*switcher.whenOpen)));
                }
                if (switcher.openSelects) {
                    values.insert_or_assign("openSelects", std::string(toString(*switcher.openSelects)));
                }
            }),
        .fromValues =
            [](const FieldValues& values) {
                // Missing keys reach fromString as empty strings through text(); the two results
                // are passed straight into the action.
                return ActionSpec{
                    AppSwitcherAction{fromString<SwitcherReentry>(text(values, "whenOpen")),
                                      fromString<SwitcherOpenSelect>(text(values, "openSelects"))}};
            },
    };
}

ActionKind mimicSwipeKind() {
    FieldSpec gain =
        fieldSpec("gain", "Sensitivity",
                  "How strongly finger movement moves the gesture. Higher = faster. Negative reverses "
                  "the direction.",
                  FieldKinds::Double{.min = -10, .max = 10, .step = 0.1}, true, true);
    gain.defaultText = fixedDefault("3");
    return ActionKind{
        .id = "mimicSwipe",
        .name = "Live gesture",
        .help =
            "While your fingers stay down, the gesture on the mouse is reproduced on the trackpad with fine "
            "controls",
        .fields = {fieldSpec(
                       "axis", "Axis",
                       "Whether finger movement drives the vertical gesture (the overview) or the horizontal "
                       "one (moving between workspaces).",
                       FieldKinds::Enumeration{enumOptions({"vertical", "horizontal"})}),
                   std::move(gain)},
        .hasVideo = false,
        .describe =
            [](const FieldValues& values) {
                // A missing axis reads "?" in the sentence, e.g. "drive the ? system gesture
                // live", rather than a guessed direction.
                return "drive the " + stringValue(values, "axis").value_or("?") + " system gesture live";
            },
        .identity = emptyIdentity,
        .toValues = actionToValues<MimicSwipeAction>([](const MimicSwipeAction& mimic, FieldValues& values) {
            values.insert_or_assign("axis", std::string(toString(mimic.axis)));
            setOrRemove(values, "gain", mimic.gain);
        }),
        .fromValues =
            [](const FieldValues& values) {
                // Only the exact word "horizontal" selects horizontal; a missing or unknown axis
                // falls back to vertical.
                const auto axis =
                    text(values, "axis") == "horizontal" ? MimicAxis::horizontal : MimicAxis::vertical;
                return ActionSpec{MimicSwipeAction{axis, numberValue(values, "gain")}};
            },
    };
}

// Builds the keystroke kind from a recorded key code and the modifiers typed with it. It is the
// only kind in this file with a completeness rule, because its key field has no usable fallback.
ActionKind pressKeyKind() {
    return ActionKind{
        .id = "pressKey",
        .name = "Press a key",
        .help = "Type a keystroke for you. Useful for remapping.",
        .fields =
            {fieldSpec("keyCode", "Key",
                       "Click Record, then press the key this should type (hold any modifiers you want "
                       "included).",
                       FieldKinds::Key{}),
             fieldSpec(
                 "modifiers", "Modifiers",
                 "Modifiers typed together with the key. Filled in automatically when you record; adjust "
                 "freely.",
                 FieldKinds::Modifiers{}, true)},
        .hasVideo = false,
        .describe =
            [](const FieldValues& values) {
                // Modifier symbols are prefixed directly to the key name, with no space between
                // them.
                return "press " + modifierSymbols(modsValue(values, "modifiers")) +
                       keyName(intValue(values, "keyCode"));
            },
        .identity = emptyIdentity,
        .toValues = actionToValues<PressKeyAction>([](const PressKeyAction& press, FieldValues& values) {
            // keyCode is always written, even when it is 0, because a stored PressKeyAction always
            // carries a code.
            values.insert_or_assign("keyCode", press.keyCode);
            // An empty modifier list is left out, so a missing key and an empty list mean the same
            // to fromValues.
            if (!press.modifiers.empty()) {
                values.insert_or_assign("modifiers", press.modifiers);
            }
        }),
        .fromValues =
            [](const FieldValues& values) {
                // Missing modifiers become an empty list, matching toValues, which omits an empty
                // list.
                return ActionSpec{
                    PressKeyAction{intValue(values, "keyCode").value_or(0),
                                   modsValue(values, "modifiers").value_or(std::vector<ModifierName>{})}};
            },
        // Key code 0 is "A": an unrecorded key must not be saved as one.
        .isComplete = [](const FieldValues& values) { return intValue(values, "keyCode").has_value(); },
        .whileIncomplete = "Record the key that “Press a key” types to complete this binding — it won't fire "
                           "and won't be saved until then.",
    };
}

// Turns the control field into a verb phrase, e.g. control "volumeDown" with fine true gives "turn
// the volume down a little". When fromString finds no control, the generic phrase is used.
std::string systemControlPhrase(const FieldValues& values) {
    const auto control = fromString<SystemControl>(text(values, "control"));
    if (!control) {
        return "press a system control key";
    }
    // Only an explicit true counts as fine; any other result means full steps. Only the four
    // stepped controls below append it.
    const std::string little = boolValue(values, "fine") == true ? " a little" : "";
    switch (*control) {
    case SystemControl::playPause:
        return "play / pause the current media";
    case SystemControl::nextTrack:
        return "skip to the next track";
    case SystemControl::previousTrack:
        return "go back a track";
    case SystemControl::volumeUp:
        return "turn the volume up" + little;
    case SystemControl::volumeDown:
        return "turn the volume down" + little;
    case SystemControl::mute:
        return "mute / unmute the sound";
    case SystemControl::brightnessUp:
        return "turn the brightness up" + little;
    case SystemControl::brightnessDown:
        return "turn the brightness down" + little;
    }
    // Reached only if the value lies outside the listed enumerators, since every case above
    // returns.
    return "press a system control key";
}

ActionKind systemControlKind() {
    FieldSpec fine =
        fieldSpec("fine", "Fine adjustment", "Move in smaller ¼-size steps instead of full steps",
                  FieldKinds::Bool{.defaultValue = false}, true);
    // Only volume and brightness move in steps.
    fine.showWhen = [](const FieldValues& values, const IdentityInUse&) {
        // The raw stored word is compared, so the checkbox stays hidden until one of the four
        // stepped controls is chosen.
        const auto control = stringValue(values, "control");
        return control == "volumeUp" || control == "volumeDown" || control == "brightnessUp" ||
               control == "brightnessDown";
    };
    return ActionKind{
        .id = "systemControl",
        .name = "Media / volume / brightness",
        .help = "Press one of the keyboard's system control keys for you — play/pause, volume, brightness.",
        .fields = {fieldSpec(
                       "control", "Control",
                       "Which system control to press. Works exactly like the matching key on the keyboard, "
                       "system volume/brightness overlay included.",
                       FieldKinds::Enumeration{{
                           enumOption("playPause", "Play / pause"),
                           enumOption("nextTrack", "Next track"),
                           enumOption("previousTrack", "Previous track"),
                           enumOption("volumeUp", "Volume up"),
                           enumOption("volumeDown", "Volume down"),
                           enumOption("mute", "Mute / unmute"),
                           enumOption("brightnessUp", "Brightness up"),
                           enumOption("brightnessDown", "Brightness down"),
                       }}),
                   std::move(fine)},
        .hasVideo = false,
        .describe = systemControlPhrase,
        .identity = emptyIdentity,
        .toValues =
            actionToValues<SystemControlAction>([](const SystemControlAction& press, FieldValues& values) {
                // fine is written only when true, so a stored false and an absent flag both leave
                // the key out and the form falls back to its false default.
                values.insert_or_assign("control", std::string(toString(press.control)));
                if (press.fine == true) {
                    values.insert_or_assign("fine", true);
                }
            }),
        .fromValues =
            [](const FieldValues& values) {
                // When fromString yields nothing, playPause (the first option) is used, so
                // fromValues always yields an action. fine is passed on as boolValue returns it.
                return ActionSpec{SystemControlAction{
                    fromString<SystemControl>(text(values, "control")).value_or(SystemControl::playPause),
                    boolValue(values, "fine")}};
            },
    };
}

ActionKind openFileKind() {
    return ActionKind{
        .id = "openFile",
        .name = "Open file",
        .help = "Open a file, folder, or app in its default app (apps just launch, or come to the front).",
        .fields = {fieldSpec(
            "path", "File or app",
            "What to open. Type a path, browse for any file or folder with Choose…, or pick a "
            "running app from the popup. Apps are just files too, so both fill this same field.",
            FieldKinds::OpenPath{})},
        .hasVideo = false,
        .describe =
            [](const FieldValues& values) {
                // E.g. "/tmp/Notes/" gives open “Notes”, while an empty path shows the no-file
                // placeholder.
                const std::string path = text(values, "path");
                return "open “" + (path.empty() ? noFile : lastPathComponent(path)) + "”";
            },
        .identity = emptyIdentity,
        .toValues = actionToValues<OpenFileAction>([](const OpenFileAction& open, FieldValues& values) {
            values.insert_or_assign("path", open.path);
        }),
        .fromValues =
            [](const FieldValues& values) { return ActionSpec{OpenFileAction{text(values, "path")}}; },
    };
}

ActionKind openURLKind() {
    return ActionKind{
        .id = "openURL",
        .name = "Open URL",
        .help = "Open a web address (or any URL) in its default app.",
        .fields = {fieldSpec(
            "url", "URL",
            "The URL to open. https:// for the browser, but any scheme works (mailto:, facetime:, "
            "app-specific URLs…).",
            FieldKinds::String{.placeholder = "https://example.com"})},
        .hasVideo = false,
        .describe =
            [](const FieldValues& values) {
                // Only the URL's length is bounded here; the text is quoted as the user typed it.
                return "open “" + shortenedText(text(values, "url"), sentenceTextLimit) + "”";
            },
        .identity = emptyIdentity,
        .toValues = actionToValues<OpenURLAction>(
            [](const OpenURLAction& open, FieldValues& values) { values.insert_or_assign("url", open.url); }),
        .fromValues =
            [](const FieldValues& values) { return ActionSpec{OpenURLAction{text(values, "url")}}; },
    };
}

// Builds the menu-bar kind from a path of menu titles and an optional separator that splits it.
ActionKind actOnMenubarKind() {
    FieldSpec separator =
        fieldSpec("separator", "Separator",
                  "The character(s) that divide the menu titles in the path above. Change it if a "
                  "menu title itself contains “>”.",
                  FieldKinds::String{.placeholder = ">"}, true);
    // The placeholder and the default are both ">", so an empty separator field already shows the
    // value that applies.
    separator.defaultText = fixedDefault(">");
    return ActionKind{
        .id = "actOnMenubar",
        .name = "Act on Menubar",
        .help = "Click a menu bar item of the frontmost app by typing its path (e.g. Go > History > Back). "
                "Handy for "
                "menu commands that have no keyboard shortcut.",
        .fields =
            {fieldSpec(
                 "menuPath", "Menu path",
                 "The menu titles to follow, from the top-level menu down to the item to click, joined by "
                 "the separator below. Matching ignores case and accents and tolerates a trailing “…”, "
                 "so “Save” matches “Save…”.",
                 FieldKinds::String{.placeholder = "Go > History > Back"}),
             std::move(separator)},
        .hasVideo = false,
        .describe =
            [](const FieldValues& values) {
                // The path is split with the chosen separator and rejoined with " › ", so the
                // sentence reads alike whatever separator was typed. E.g. the segments Go, History
                // and Back become “Go › History › Back”.
                const auto segments = menuPathSegments(text(values, "menuPath"), text(values, "separator"));
                // No segments means there is nothing to follow yet, which gets its own phrase
                // instead of empty quotes.
                if (segments.empty()) {
                    return std::string("act on menu (no path yet)");
                }
                std::string path;
                for (const auto& segment : segments) {
                    // The first segment gets no leading separator because path is still empty when
                    // it is added.
                    path += (path.empty() ? "" : " › ") + segment;
                }
                return "act on menu “" + path + "”";
            },
        .identity = emptyIdentity,
        .toValues =
            actionToValues<ActOnMenubarAction>([](const ActOnMenubarAction& act, FieldValues& values) {
                values.insert_or_assign("menuPath", act.path);
                // An empty separator is treated as absent, so the map never holds an empty one and
                // the form falls back to its ">" default.
                if (act.separator && !act.separator->empty()) {
                    values.insert_or_assign("separator", *act.separator);
                }
            }),
        .fromValues =
            [](const FieldValues& values) {
                // Mirrors toValues: a separator that was typed and then cleared is stored as no
                // separator at all.
                auto separator = stringValue(values, "separator");
                if (separator && separator->empty()) {
                    separator.reset();
                }
                return ActionSpec{ActOnMenubarAction{text(values, "menuPath"), std::move(separator)}};
            },
    };
}

// Run script (typed) and Run AppleScript (typed): one text, described by its first line.
template <class Action>
ActionKind typedScriptKind(std::string id, std::string name, std::string help, std::string key,
                           FieldSpec field, std::string verb, std::string Action::*member) {
    return ActionKind{
        .id = std::move(id),
        .name = std::move(name),
        .help = std::move(help),
        .fields = {std::move(field)},
        .hasVideo = false,
        .describe =
            [key, verb = std::move(verb)](const FieldValues& values) {
                // key is copied into each lambda rather than moved, because describe, toValues and
                // fromValues all need it. Only the first non-empty line is quoted, so "\nsay
                // hello\nls" reads run “say hello”.
                return verb + " “" + shortenedText(firstLine(text(values, key)), sentenceTextLimit) + "”";
            },
        .identity = emptyIdentity,
        .toValues = actionToValues<Action>([key, member](const Action& script, FieldValues& values) {
            // The member pointer picks the one text member of Action (command or source), so one
            // template serves both typed kinds.
            values.insert_or_assign(key, script.*member);
        }),
        .fromValues =
            [key, member](const FieldValues& values) {
                // Action must be default-constructible; only the chosen member is filled and the
                // others keep their defaults.
                Action script;
                script.*member = text(values, key);
                return ActionSpec{std::move(script)};
            },
    };
}

// Shared by both script-file kinds. It is unticked by default, which means Save & Reload bundles a
// copy.
FieldSpec noCopyField() {
    return fieldSpec(
        "noCopy", "Don't copy",
        "Off: Save & Reload bundles a copy of the file into the configuration folder and runs the copy "
        "(a portable snapshot). On: the binding keeps the file's original path, so external edits to "
        "it take effect without re-saving.",
        FieldKinds::Bool{.defaultValue = false}, true);
}

// Run script (file) and Run AppleScript (file): a file, whether to bundle a copy, and arguments.
template <class Action>
ActionKind scriptFileKind(std::string id, std::string name, std::string help, std::string fileHelp,
                          std::string argsHelp, std::string argsPlaceholder, std::string verb) {
    return ActionKind{
        .id = std::move(id),
        .name = std::move(name),
        .help = std::move(help),
        .fields = {fieldSpec("file", "Script file", std::move(fileHelp), FieldKinds::FilePath{}),
                   noCopyField(),
                   fieldSpec("args", "Arguments", std::move(argsHelp),
                             FieldKinds::String{.placeholder = std::move(argsPlaceholder)}, true)},
        .hasVideo = false,
        .describe =
            [verb = std::move(verb)](const FieldValues& values) {
                // The file is named by its last path component, e.g. "~/bin/backup.sh" reads run
                // the script “backup.sh”.
                const std::string file = text(values, "file");
                return verb + " “" + (file.empty() ? noFile : lastPathComponent(file)) + "”";
            },
        .identity = emptyIdentity,
        .toValues = actionToValues<Action>([](const Action& script, FieldValues& values) {
            values.insert_or_assign("file", script.file);
            setOrRemove(values, "args", script.args);
            // A path outside the profile was chosen to be run where it is.
            if (script.file.starts_with("/") || script.file.starts_with("~")) {
                // noCopy is inferred from the path's first character, and fromValues never reads
                // it. A relative path leaves the key out, so the box shows unticked.
                values.insert_or_assign("noCopy", true);
            }
        }),
        .fromValues =
            [](const FieldValues& values) {
                // Only file and args reach the action; the noCopy value in the map is not read
                // here.
                return ActionSpec{Action{text(values, "file"), stringValue(values, "args")}};
            },
    };
}

} // namespace

// Trailing slashes are trimmed but one is kept, so "///" reduces to "/" and returns the root
// itself. A path with no slash, such as "notes.txt", comes back whole, and an empty path gives an
// empty string.
std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    if (path == "/") {
        return "/";
    }
    // Everything after the last remaining slash is the component; trimming first keeps a trailing
    // slash from yielding an empty name.
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Push order matters, since the header promises the kinds in menu order. The typed and file
// variants of each script language sit next to each other.
std::vector<ActionKind> appActionKinds() {
    std::vector<ActionKind> kinds;
    kinds.push_back(appSwitcherKind());
    kinds.push_back(mimicSwipeKind());
    kinds.push_back(pressKeyKind());
    kinds.push_back(systemControlKind());
    kinds.push_back(openFileKind());
    kinds.push_back(openURLKind());
    kinds.push_back(actOnMenubarKind());
    // The key argument and the key inside fieldSpec must be the same string. Otherwise describe
    // and the conversions would read a key the form never fills.
    kinds.push_back(typedScriptKind<ShellAction>(
        "shell", "Run script (typed)", "Type or paste a shell script and run it.", "command",
        fieldSpec("command", "Script",
                  "The script to run, exactly as you would type it in Terminal (interpreted by bash). "
                  "Multiple lines "
                  "are fine.",
                  FieldKinds::MultilineString{.placeholder = "say hello"}),
        "run", &ShellAction::command));
    // After the id, name and help come the file help, the arguments help, the arguments
    // placeholder and finally the verb that describe puts before the file name.
    kinds.push_back(scriptFileKind<ShellFileAction>(
        "shellFile", "Run script (file)", "Run a shell script from a file, optionally with arguments.",
        "The script to run. On Save & Reload the file is COPIED into the configuration folder (scripts/) and "
        "this "
        "binding runs that bundled copy from then on (portable, frozen as of the save). Tick “Don't copy” to "
        "keep "
        "pointing at the original file instead, so edits to it apply immediately. Executable scripts run "
        "with their "
        "own #! interpreter; others run with zsh.",
        "Extra arguments appended after the script path, exactly as you'd type them in Terminal. Shell rules "
        "apply, "
        "so quote anything with spaces.",
        "--flag \"some value\"", "run the script"));
    // Same template as the shell kind; the member pointer selects source instead of command.
    kinds.push_back(typedScriptKind<AppleScriptAction>(
        "appleScript", "Run AppleScript (typed)", "Type or paste AppleScript and run it.", "source",
        fieldSpec("source", "Script",
                  "The AppleScript to run. It is handed to osascript as-is. Quotes and special characters "
                  "are safe, "
                  "no escaping needed. Multiple lines are fine.",
                  FieldKinds::MultilineString{.placeholder = "display notification \"hello\""}),
        "run AppleScript", &AppleScriptAction::source));
    // Same template as the shell file kind; only the texts differ, since both stored actions are
    // built from file and args.
    kinds.push_back(scriptFileKind<AppleScriptFileAction>(
        "appleScriptFile", "Run AppleScript (file)",
        "Run an AppleScript from a file (.scpt or .applescript), optionally with arguments.",
        "The AppleScript to run (via osascript). On Save & Reload the file is COPIED into the configuration "
        "folder "
        "(scripts/) and this binding runs that bundled copy from then on (portable, frozen as of the save). "
        "Tick "
        "“Don't copy” to keep pointing at the original file instead, so edits to it apply immediately.",
        "Arguments handed to the script's “on run argv” handler. Shell rules apply, so quote anything with "
        "spaces.",
        "\"first arg\" second", "run the AppleScript"));
    return kinds;
}

} // namespace fw
