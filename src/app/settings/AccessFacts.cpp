/*
 * Turns what the platform read about the desktop into the rows the settings window lists and into
 * the "Grant…" dialog. accessFacts picks the X11 list or the Wayland list from whether a Wayland
 * compositor was read, and each row comes from a small builder that sets name, availability, what
 * was seen and a fix. The fix texts are shared constants, so a row and the matching numbered grant
 * step say the same thing. grantQuestion gathers the steps the readings still call for, numbers
 * them, attaches commands to copy, and adds the switch-on button when the channel can be enabled.
 */
#include "app/settings/AccessFacts.h"

namespace fw {

namespace {

const std::string sessionFix =
    "Log in to an X11 (Xorg) session: gestures, keys and windows are reached through "
    "the X server.";
const std::string xinputFix = "Use an X server with XInput 2.2 or later (any current Xorg).";
const std::string xtestFix = "Enable the XTEST extension of the X server (on by default in Xorg).";
const std::string inputGroupCommand = "sudo usermod -aG input $USER";
const std::string inputGroupFix =
    "Join the \"input\" group (" + inputGroupCommand + "), then log out and in again.";

// The rule the source tree ships as data/linux/60-fernwright-uinput.rules, written in one command, so that it
// works wherever the program was installed from.
const std::string uinputCommand =
    "echo 'KERNEL==\"uinput\", SUBSYSTEM==\"misc\", TAG+=\"uaccess\"' | sudo tee "
    "/etc/udev/rules.d/60-fernwright-uinput.rules && sudo udevadm trigger --name-match=uinput";
const std::string uinputFix = "Allow /dev/uinput with a udev rule: " + uinputCommand + ".";

const std::string enableChannelButton = "Enable Extension";

// The step that switches the compositor's channel on, or mends it; empty when it answers. switchedOnBy: where
// the person finds the program's offer to switch it on.
std::string channelStep(const DesktopReadings& readings, const std::string& switchedOnBy) {
    // No step when there is no channel, when it answers, or when it is late: a late channel is
    // re-asked by the program, and channel() says so itself.
    if (readings.channel.empty() || readings.channelProblem.empty() || readings.channelLate) {
        return "";
    }
    // A fix the readings carry for this channel takes precedence over both generic texts.
    if (!readings.channelFix.empty()) {
        return readings.channelFix;
    }
    // switchedOnBy differs by caller: the settings row points at "Grant…", the grant dialog at its
    // own button.
    if (readings.channelEnableable) {
        return "Switch on " + readings.channel + " (" + switchedOnBy +
               "), then log out and in again if it does not answer at once: GNOME Shell loads a newly "
               "installed "
               "extension only at login.";
    }
    return "Install Fernwright again (cmake --install) so that " + readings.channel +
           " fits this desktop, then log out and in again.";
}

// Called only from waylandFacts, since the no-channel branch dereferences readings.wayland.
AccessFact channel(const DesktopReadings& readings) {
    AccessFact fact{.name = "Desktop channel (windows, displays, pointer)"};
    if (readings.channel.empty()) {
        fact.seen = "none to " + *readings.wayland + " yet";
        fact.fix = "None yet: window, display and pointer actions need an X11 (Xorg) session for now.";
        return fact;
    }
    // With channel "X" and problem "not loaded", seen reads "X, not loaded"; with no problem it
    // reads "X answers".
    fact.available = readings.channelProblem.empty();
    fact.seen = readings.channel + (fact.available ? " answers" : ", " + readings.channelProblem);
    fact.fix = readings.channelLate ? "None: it is asked again every second."
                                    : channelStep(readings, "\"Grant…\" offers to");
    return fact;
}

// For example, 1 readable of 2 found trackpads counts as withheld.
bool trackpadsWithheld(const DesktopReadings& readings) {
    return readings.readableTrackpads < readings.trackpads;
}

// True when any kind of input device has fewer readable nodes than were found; this drives the
// input-group step and its command.
bool inputWithheld(const DesktopReadings& readings) {
    return trackpadsWithheld(readings) || readings.readableKeyboards < readings.keyboards ||
           readings.readableMice < readings.mice;
}

// "1 of 2 keyboards readable"; the fix when some cannot be read.
AccessFact devices(std::string name, std::size_t readable, std::size_t found, const std::string& kind,
                   const std::string& kinds) {
    // found 0 yields an unavailable row asking to connect one. With readable 1 and found 2
    // keyboards, seen is "1 of 2 keyboards readable" and the fix is the input-group text; readable
    // 1 of 1 gives the singular "keyboard" and no fix.
    AccessFact fact{.name = std::move(name)};
    if (found == 0) {
        fact.seen = "no " + kind + " found";
        fact.fix = "Connect a " + kind + ".";
        return fact;
    }
    fact.seen = std::to_string(readable) + " of " + std::to_string(found) + " " +
                (found == 1 ? kind : kinds) + " readable";
    fact.available = readable == found;
    if (!fact.available) {
        fact.fix = inputGroupFix;
    }
    return fact;
}

// Without a display, seen carries the platform's own reason the session could not be reached.
AccessFact session(const DesktopReadings& readings) {
    if (readings.display) {
        return {.name = "X11 session", .available = true, .seen = "display " + *readings.display};
    }
    return {.name = "X11 session", .seen = readings.displayProblem, .fix = sessionFix};
}

// A server with XInput can still be unusable: the version is shown and the row stays unavailable
// with the XInput fix.
AccessFact observing(const DesktopReadings& readings) {
    AccessFact fact{.name = "Observing input (XInput)"};
    if (!readings.display) {
        fact.seen = "no X server";
        fact.fix = "Needs an X11 session.";
    } else if (!readings.xinput) {
        fact.seen = "the server has no XInput extension";
        fact.fix = xinputFix;
    } else {
        fact.seen = "version " + *readings.xinput;
        fact.available = readings.xinputUsable;
        if (!fact.available) {
            fact.fix = xinputFix;
        }
    }
    return fact;
}

// XTEST is only checked once a display was reached.
AccessFact posting(const DesktopReadings& readings) {
    AccessFact fact{.name = "Posting keys and clicks (XTEST)"};
    if (!readings.display) {
        fact.seen = "no X server";
        fact.fix = "Needs an X11 session.";
    } else if (readings.xtest) {
        fact.available = true;
        fact.seen = "available";
    } else {
        fact.seen = "the server has no XTEST extension";
        fact.fix = xtestFix;
    }
    return fact;
}

// Unlike the keyboard and mouse rows, a missing trackpad gets a fix saying keys and clicks still
// work.
AccessFact trackpads(const DesktopReadings& readings) {
    AccessFact fact{.name = "Trackpad contacts"};
    if (readings.trackpads == 0) {
        fact.seen = "no trackpad found";
        fact.fix = "Connect a trackpad for gestures; keys and clicks work without one.";
        return fact;
    }
    fact.seen = std::to_string(readings.readableTrackpads) + " of " + std::to_string(readings.trackpads) +
                (readings.trackpads == 1 ? " trackpad readable" : " trackpads readable");
    fact.available = !trackpadsWithheld(readings);
    if (!fact.available) {
        fact.fix = inputGroupFix;
    }
    return fact;
}

// Whether the program posts through devices of its own: a writable node does not promise them.
bool uinputServes(const DesktopReadings& readings) {
    return readings.uinputWritable && readings.uinputFailure.empty();
}

// Where the desktop's own posting service refuses the program, letting it in needs no administrator. A node
// the program may write already that makes no devices needs no rule but the kernel's uinput behind it.
std::string postingFix(const DesktopReadings& readings) {
    // A writable node that made no devices only needs the kernel module; an unwritable one needs
    // the udev rule. A desktop service fix, when present, comes first, joined by " Or: ".
    const std::string own = readings.uinputWritable
                                ? "Make /dev/uinput the kernel's uinput device: sudo modprobe uinput."
                                : uinputFix;
    return readings.postingServiceFix.empty() ? own : readings.postingServiceFix + " Or: " + own;
}

// On Wayland: the keyboards and mice read, the way to post, the desktop's channel and the trackpads.
std::vector<AccessFact> waylandFacts(const DesktopReadings& readings) {
    // Posting counts as available through the program's own devices or through the desktop's
    // posting service.
    AccessFact posting{.name = "Posting keys and clicks (/dev/uinput)"};
    posting.available = uinputServes(readings) || !readings.postingService.empty();
    // Three readings of the node: not writable, writable and serving, or writable but failing with
    // the recorded reason.
    const std::string uinput = !readings.uinputWritable ? "not writable"
                               : uinputServes(readings) ? "writable"
                                                        : "writable, but " + readings.uinputFailure;
    // The service is named only when it is what actually posts, that is when uinput does not
    // serve.
    posting.seen = uinputServes(readings) || readings.postingService.empty()
                       ? uinput
                       : uinput + "; " + readings.postingService + " posts instead";
    posting.fix = posting.available ? "" : postingFix(readings);
    // Safe to dereference: accessFacts calls this only when wayland is set.
    const std::string& compositor = *readings.wayland;
    return {
        {.name = "Wayland session", .available = true, .seen = "on " + compositor},
        devices("Reading keyboards", readings.readableKeyboards, readings.keyboards, "keyboard", "keyboards"),
        devices("Reading mice", readings.readableMice, readings.mice, "mouse", "mice"),
        posting,
        channel(readings),
        trackpads(readings)};
}

// What the program reads and posts through: on Wayland, the desktop's own posting where it has no devices of
// its own, and where the desktop refuses it for now, that service first, as the steps put it.
std::string reach(const DesktopReadings& readings) {
    // X11 reaches everything through the X server; on Wayland the order follows which posting
    // route will be used or suggested.
    if (!readings.wayland) {
        return "the X server and the input devices";
    }
    if (!uinputServes(readings) && !readings.postingService.empty()) {
        return "the input devices and " + readings.postingService;
    }
    if (!uinputServes(readings) && !readings.postingServiceFix.empty()) {
        return "the input devices and " + *readings.wayland + "'s own input service (or /dev/uinput)";
    }
    return "the input devices and /dev/uinput";
}

} // namespace

// The Wayland list has six rows (session, keyboards, mice, posting, channel, trackpads); the X11
// list has four.
std::vector<AccessFact> accessFacts(const DesktopReadings& readings) {
    if (readings.wayland) {
        return waylandFacts(readings);
    }
    return {session(readings), observing(readings), posting(readings), trackpads(readings)};
}

// Requires Wayland, a channel the program can enable, and a current problem with it.
bool offersToSwitchOnChannel(const DesktopReadings& readings) {
    return readings.wayland && readings.channelEnableable && !readings.channelProblem.empty();
}

ModalQuestion grantQuestion(const DesktopReadings& readings) {
    std::vector<std::string> steps;
    // The uinput step is offered only on Wayland when neither the program's devices nor a desktop
    // posting service can post.
    const bool allowUinput = readings.wayland && !uinputServes(readings) && readings.postingService.empty();
    if (readings.wayland) {
        // Trust on Wayland needs a keyboard to read: with none, no switch anywhere would let the program on.
        if (readings.keyboards == 0) {
            steps.push_back(
                "Connect a keyboard: on Wayland, Fernwright reads the keys from the keyboard itself.");
        }
        if (allowUinput) {
            steps.push_back(postingFix(readings));
        }
        // The button label is quoted so the step points at the dialog's own first button.
        if (const auto step = channelStep(readings, "\"" + enableChannelButton + "\" below"); !step.empty()) {
            steps.push_back(step);
        }
    } else if (!readings.display) {
        // Without a display on X11, only the session step is given: the extension checks need a
        // server.
        steps.push_back(sessionFix + " At the login screen, choose the desktop's session \"on Xorg\", then "
                                     "start Fernwright again.");
    } else {
        // With a display, each missing X extension adds its own step.
        if (!readings.xinputUsable) {
            steps.push_back(xinputFix);
        }
        if (!readings.xtest) {
            steps.push_back(xtestFix);
        }
    }
    // The input-group step applies to both session kinds, since device nodes are read directly on
    // either.
    if (inputWithheld(readings)) {
        steps.push_back(inputGroupFix + " The command for a terminal is below.");
    }
    ModalQuestion question = ModalQuestion::notice("Give Fernwright access", {});
    // With nothing withheld, the dialog still opens with a message saying nothing needs granting.
    if (steps.empty()) {
        question.message = "Nothing to grant: on this desktop Fernwright already reaches everything it uses.";
        return question;
    }
    question.message =
        std::string("Linux has no switch to flip for this: Fernwright reaches your input through ") +
        reach(readings) + ". To give it that access:";
    // Two steps produce "…:\n\n1. first\n\n2. second".
    for (std::size_t i = 0; i < steps.size(); ++i) {
        question.message += "\n\n" + std::to_string(i + 1) + ". " + steps[i];
    }
    // The udev command is only copied out when the node is unwritable; a writable node's fix is
    // the modprobe text already in the steps.
    if (allowUinput && !readings.uinputWritable) {
        question.details.push_back(uinputCommand);
    }
    if (inputWithheld(readings)) {
        question.details.push_back(inputGroupCommand);
    }
    // The enable button comes first and "OK" second, so cancel index 1 makes dismissing the dialog
    // mean OK.
    if (offersToSwitchOnChannel(readings)) {
        question.buttons = {enableChannelButton, "OK"};
        question.cancel = 1;
    }
    return question;
}

// A failure carries the error text as the notice's detail.
ModalQuestion channelEnabledQuestion(const tl::expected<void, std::string>& enabled) {
    if (!enabled) {
        return ModalQuestion::notice("The extension could not be switched on.", enabled.error());
    }
    return ModalQuestion::notice(
        "Fernwright's GNOME Shell extension is switched on.",
        "If Fernwright still cannot reach windows, log out and in again: GNOME Shell loads a newly installed "
        "extension only at login.");
}

} // namespace fw
