// The action entry: every kind of action handed to its executor on the right thread.

#include "actions/Actions.h"
#include "engine/ConsumerKey.h"
#include "profiles/MenuPath.h"

#include <fmt/format.h>
#include <iostream>

namespace fw {

namespace {

const std::string bash = "/bin/bash";
const std::string zsh = "/bin/zsh";
const std::string osascript = "/usr/bin/osascript";

std::int64_t systemKeyType(SystemControl control) {
    switch (control) {
    case SystemControl::playPause:
        return 16;
    case SystemControl::nextTrack:
        return 19;
    case SystemControl::previousTrack:
        return 20;
    case SystemControl::volumeUp:
        return 0;
    case SystemControl::volumeDown:
        return 1;
    case SystemControl::mute:
        return 7;
    case SystemControl::brightnessUp:
        return 2;
    case SystemControl::brightnessDown:
        return 3;
    }
    return 0;
}

} // namespace

// One call of the entry. The calling thread does only what must not wait (a check with its log line, making
// a built-in script, handing over to an executor that queues its own work); the rest goes to the main queue
// as one work item per executor call, so that the main queue keeps the order of the triggers.
class ActionDispatch {
public:
    ActionDispatch(Actions& actions, std::optional<DeviceKind> from)
        : actions_(actions)
        , from_(from) {}

    void operator()(const MaximizeWindowAction& a) {
        onMain([&actions = actions_, fix = a.fixSlowResize.value_or(true)] {
            actions.maximizeFocusedWindow(fix);
        });
    }
    void operator()(const UnmaximizeWindowAction& a) {
        onMain([&actions = actions_, fix = a.fixSlowResize.value_or(true)] {
            actions.unmaximizeFocusedWindow(fix);
        });
    }
    void operator()(const CenterWindowAction& a) {
        onMain([&actions = actions_, main = a.onMainScreen.value_or(false)] {
            actions.centerFocusedWindow(main);
        });
    }
    void operator()(const ToggleFullscreenAction&) {
        onMain([&actions = actions_] { actions.toggleFullscreen(); });
    }
    void operator()(const MinimizeWindowAction&) {
        onMain([&actions = actions_] { actions.minimizeFocusedWindow(); });
    }
    void operator()(const HideAppAction&) {
        onMain([&actions = actions_] { actions.hideFrontmostApplication(); });
    }
    void operator()(const MoveToZoneAction& a) {
        onMain([&actions = actions_, a] { actions.moveFocusedWindowToZone(a.zone, a.screen); });
    }
    void operator()(const MoveToAdjacentZoneAction& a) {
        onMain([&actions = actions_, a] {
            actions.moveFocusedWindowToAdjacentZone(a.previous, a.preserveOtherAxis, a.positioning);
        });
    }
    void operator()(const MoveToZoneInDirectionAction& a) {
        onMain([&actions = actions_, a] {
            actions.moveFocusedWindowInGrid(a.direction, a.edge, a.preserveOtherAxis, a.positioning);
        });
    }
    void operator()(const MoveToScreenAction& a) {
        onMain([&actions = actions_, a] { actions.moveFocusedWindowToScreen(a.screen); });
    }
    void operator()(const MoveToDisplayAction& a) {
        onMain([&actions = actions_, a] { actions.moveFocusedWindowToAdjacentDisplay(a.previous); });
    }
    void operator()(const MoveCursorAction& a) {
        onMain([&actions = actions_, a] { actions.moveCursor(a.x, a.y, a.screen); });
    }

    void operator()(const PressKeyAction& a) {
        // Past the last system key type the code would spill out of its field and press another key.
        constexpr std::int64_t lastAuxKeyCode = ConsumerKey::codeBase + 0xFFFF;
        if (a.keyCode < 0 || a.keyCode > lastAuxKeyCode) {
            actions_.log_.append(fmt::format("Press key: {} is no key code", a.keyCode));
        } else if (a.keyCode >= ConsumerKey::codeBase) {
            // A media key takes no modifiers.
            pressAuxKey(a.keyCode - ConsumerKey::codeBase, false);
        } else {
            actions_.postKeystroke(static_cast<std::uint16_t>(a.keyCode), modifierFlags(a.modifiers));
        }
    }
    void operator()(const SystemControlAction& a) {
        pressAuxKey(systemKeyType(a.control), a.fine.value_or(false));
    }
    void operator()(const PreviousAppAction&) { actions_.switchToPreviousApp(); }
    void operator()(const MissionControlAction&) {
        actions_.runDesktopCommand(DesktopCommand::missionControl);
    }
    void operator()(const AppExposeAction&) { actions_.runDesktopCommand(DesktopCommand::appExpose); }
    void operator()(const ShowDesktopAction&) { actions_.runDesktopCommand(DesktopCommand::showDesktop); }
    void operator()(const ToggleDarkModeAction&) {
        actions_.runDesktopCommand(DesktopCommand::toggleDarkMode);
    }
    void operator()(const LockScreenAction&) { actions_.runDesktopCommand(DesktopCommand::lockScreen); }
    void operator()(const SleepComputerAction&) { actions_.runDesktopCommand(DesktopCommand::sleep); }

    void operator()(const ShellAction& a) { actions_.launch(bash, {"-c", a.command}); }
    void operator()(const ShellFileAction& a) {
        if (a.file.empty()) {
            actions_.log_.append("Run script (file): no file configured");
            return;
        }
        // The path goes in as "$0", never into the command text; the arguments are the user's own shell
        // words. An executable file runs by its own interpreter line, anything else through zsh.
        const std::string args = a.args.value_or("");
        actions_.launch(zsh, {"-c",
                              "if [ -f \"$0\" ] && [ -x \"$0\" ]; then exec \"$0\" " + args +
                                  "; else exec /bin/zsh \"$0\" " + args + "; fi",
                              Actions::resolveConfigRelativePath(a.file)});
    }
    void operator()(const AppleScriptAction& a) { actions_.launch(osascript, {"-e", a.source}); }
    void operator()(const AppleScriptFileAction& a) {
        if (a.file.empty()) {
            actions_.log_.append("Run AppleScript (file): no file configured");
            return;
        }
        std::string path = Actions::resolveConfigRelativePath(a.file);
        if (a.args && !a.args->empty()) {
            actions_.launch(zsh, {"-c", "exec /usr/bin/osascript \"$0\" " + *a.args, std::move(path)});
        } else {
            actions_.launch(osascript, {std::move(path)});
        }
    }
    void operator()(const OpenFileAction& a) {
        if (a.path.empty()) {
            actions_.log_.append("Open file: no path configured");
            return;
        }
        actions_.openFile(a.path);
    }
    void operator()(const OpenURLAction& a) { actions_.openURL(a.url); }

    void operator()(const AppSwitcherAction& a) {
        const auto selects = a.openSelects.value_or(SwitcherOpenSelect::previous);
        // Without a switcher to open (i3), one opening with the previous application selected and switching
        // to it once let go comes down to that switch; one opening on the current application, to nothing.
        onMain([&actions = actions_, from = from_, a, selects] {
            if (actions.desktopHasSwitcher()) {
                actions.runtime_.appSwitcher.handleTrigger(from, a.whenOpen.value_or(SwitcherReentry::next),
                                                           selects);
            } else if (selects == SwitcherOpenSelect::previous) {
                actions.log_.append("App switcher: the desktop has none; switching to the previous app");
                actions.switchBackThroughDesktop();
            }
        });
    }
    void operator()(const ActOnMenubarAction& a) {
        actions_.menuBar_.act(menuPathSegments(a.path, a.separator.value_or("")));
    }
    void operator()(const MimicSwipeAction&) {
        // The touch recogniser runs a live swipe itself; nothing else can.
        std::cout << "mimicSwipe only works bound to a gesture trigger" << std::endl;
    }

private:
    template <class Work> void onMain(Work work) { actions_.runtime_.mainQueue.post(std::move(work)); }

    // Down, then up: two work items, which the main queue keeps in order.
    void pressAuxKey(std::int64_t nx, bool fine) {
        actions_.postAuxKeyEvent(nx, true, fine);
        actions_.postAuxKeyEvent(nx, false, fine);
    }

    Actions& actions_;
    std::optional<DeviceKind> from_;
};

void Actions::run(const ActionSpec& action, std::optional<DeviceKind> from,
                  const std::optional<HUDConfig>& hud, std::string_view triggerDescription) {
    runtime_.hud.show(hud, triggerDescription, action.displayName());
    std::visit(ActionDispatch(*this, from), action.kind);
}

} // namespace fw
