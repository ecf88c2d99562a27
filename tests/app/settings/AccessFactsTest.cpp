#include "app/settings/AccessFacts.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Whether each fact holds, in order, and the first fact that does not, or none.
struct Summary {
    std::vector<bool> available;
    std::string firstMissing;
    bool operator==(const Summary&) const = default;
};

Summary summary(const std::vector<AccessFact>& facts) {
    Summary out;
    for (const AccessFact& fact : facts) {
        out.available.push_back(fact.available);
        EXPECT_EQ(fact.fix.empty(), fact.available) << fact.name;
        if (!fact.available && out.firstMissing.empty()) {
            out.firstMissing = fact.name + ": " + fact.seen;
        }
    }
    return out;
}

// A desktop on which every fact holds.
DesktopReadings allThere() {
    return {.display = ":0",
            .xinput = "2.3",
            .xinputUsable = true,
            .xtest = true,
            .trackpads = 1,
            .readableTrackpads = 1};
}

TEST(AccessFacts, EachFactSaysWhatWasSeenAndWhatWouldFixIt) {
    const DesktopReadings full = allThere();
    struct Case {
        const char* name;
        DesktopReadings readings;
        Summary expected;
    };
    DesktopReadings wayland;
    wayland.displayProblem = "the session is Wayland";
    wayland.trackpads = wayland.readableTrackpads = 1;
    DesktopReadings oldXinput = full;
    oldXinput.xinput = "2.1";
    oldXinput.xinputUsable = false;
    DesktopReadings noXtest = full;
    noXtest.xtest = false;
    DesktopReadings noTrackpad = full;
    noTrackpad.trackpads = noTrackpad.readableTrackpads = 0;
    DesktopReadings unreadable = full;
    unreadable.trackpads = 2;
    const Case cases[] = {
        {"all there", full, {{true, true, true, true}, ""}},
        {"no X server", wayland, {{false, false, false, true}, "X11 session: the session is Wayland"}},
        {"old XInput", oldXinput, {{true, false, true, true}, "Observing input (XInput): version 2.1"}},
        {"no XTEST",
         noXtest,
         {{true, true, false, true}, "Posting keys and clicks (XTEST): the server has no XTEST extension"}},
        {"no trackpad", noTrackpad, {{true, true, true, false}, "Trackpad contacts: no trackpad found"}},
        {"one of two readable",
         unreadable,
         {{true, true, true, false}, "Trackpad contacts: 1 of 2 trackpads readable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(summary(accessFacts(c.readings)), c.expected);
    }
    EXPECT_EQ(accessFacts(full)[0].seen, "display :0");
    EXPECT_NE(accessFacts(unreadable)[3].fix.find("\"input\" group"), std::string::npos);
}

// The numbered steps of the message, each cut to its first words.
std::vector<std::string> stepStarts(const std::string& message) {
    std::vector<std::string> starts;
    for (std::size_t at = message.find("\n\n"); at != std::string::npos; at = message.find("\n\n", at + 2)) {
        starts.push_back(message.substr(at + 2, 20));
    }
    return starts;
}

TEST(AccessFacts, GrantListsTheStepsThisDesktopStillNeeds) {
    const DesktopReadings full = allThere();
    DesktopReadings wayland{
        .displayProblem = "the session is Wayland", .trackpads = 2, .readableTrackpads = 1};
    DesktopReadings noXtest = full;
    noXtest.xtest = false;
    DesktopReadings noTrackpad = full;
    noTrackpad.trackpads = noTrackpad.readableTrackpads = 0;
    struct Case {
        const char* name;
        DesktopReadings readings;
        std::vector<std::string> steps;
        std::vector<std::string> details;
    };
    const Case cases[] = {
        {"Wayland, a trackpad unreadable",
         wayland,
         {"1. Log in to an X11 ", "2. Join the \"input\" "},
         {"sudo usermod -aG input $USER"}},
        {"no XTEST", noXtest, {"1. Enable the XTEST "}, {}},
        {"no trackpad at all", noTrackpad, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModalQuestion question = grantQuestion(c.readings);
        EXPECT_EQ(question.title, "Give Fernwright access");
        EXPECT_EQ(question.buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(question.cancel, 0) << "Escape dismisses the steps";
        EXPECT_EQ(stepStarts(question.message), c.steps) << question.message;
        EXPECT_EQ(question.details, c.details);
    }
    EXPECT_NE(grantQuestion(wayland).message.find("\"on Xorg\""), std::string::npos);
    EXPECT_TRUE(grantQuestion(noTrackpad).message.starts_with("Nothing to grant"));
}

TEST(AccessFacts, OnWaylandTheFactsAreTheInputDevicesUinputAndTheDesktopsChannel) {
    const DesktopReadings readable{.displayProblem = "the session is Wayland",
                                   .trackpads = 1,
                                   .readableTrackpads = 1,
                                   .wayland = "sway",
                                   .keyboards = 2,
                                   .readableKeyboards = 2,
                                   .mice = 1,
                                   .readableMice = 1,
                                   .uinputWritable = true};
    DesktopReadings withheld = readable;
    withheld.readableKeyboards = 0;
    withheld.readableMice = 0;
    withheld.uinputWritable = false;
    EXPECT_EQ(summary(accessFacts(readable)),
              (Summary{{true, true, true, true, false, true},
                       "Desktop channel (windows, displays, pointer): none to sway yet"}));
    // Plasma's channel needs nothing switched on.
    DesktopReadings plasma = readable;
    plasma.wayland = "KWin";
    plasma.channel = "KWin's scripting";
    EXPECT_EQ(summary(accessFacts(plasma)), (Summary{{true, true, true, true, true, true}, ""}));
    EXPECT_EQ(accessFacts(plasma)[4].seen, "KWin's scripting answers");
    EXPECT_TRUE(grantQuestion(plasma).message.starts_with("Nothing to grant"));
    EXPECT_EQ(summary(accessFacts(withheld)), (Summary{{true, false, false, false, false, true},
                                                       "Reading keyboards: 0 of 2 keyboards readable"}));
    EXPECT_EQ(accessFacts(withheld)[2].seen, "0 of 1 mouse readable");
    withheld.mice = 2;
    EXPECT_EQ(accessFacts(withheld)[2].seen, "0 of 2 mice readable");
    // The rule goes in whole, wherever the program was installed from.
    const std::string& uinputFix = accessFacts(withheld)[3].fix;
    EXPECT_NE(uinputFix.find(R"(TAG+="uaccess"' | sudo tee /etc/udev/rules.d/)"), std::string::npos)
        << uinputFix;
    EXPECT_EQ(uinputFix.find("data/linux"), std::string::npos) << uinputFix;
    const std::string uinputCommand = grantQuestion(withheld).details.at(0);
    EXPECT_NE(uinputFix.find(uinputCommand), std::string::npos);

    EXPECT_EQ(stepStarts(grantQuestion(withheld).message),
              (std::vector<std::string>{"1. Allow /dev/uinput", "2. Join the \"input\" "}));
    EXPECT_EQ(grantQuestion(withheld).details.at(1), "sudo usermod -aG input $USER");
    EXPECT_TRUE(grantQuestion(readable).message.starts_with("Nothing to grant"));
    // No keyboard at all leaves nothing to read keys from: not "nothing to grant".
    DesktopReadings noKeyboard = readable;
    noKeyboard.keyboards = noKeyboard.readableKeyboards = 0;
    EXPECT_EQ(stepStarts(grantQuestion(noKeyboard).message),
              std::vector<std::string>{"1. Connect a keyboar"});
    EXPECT_TRUE(grantQuestion(noKeyboard).details.empty());

    // GNOME posts through its remote desktop without /dev/uinput: nothing to allow for posting.
    DesktopReadings gnome = readable;
    gnome.uinputWritable = false;
    gnome.postingService = "GNOME's remote desktop";
    const AccessFact posting = accessFacts(gnome)[3];
    EXPECT_TRUE(posting.available);
    EXPECT_EQ(posting.seen, "not writable; GNOME's remote desktop posts instead");
    EXPECT_EQ(posting.fix, "");
    EXPECT_TRUE(grantQuestion(gnome).message.starts_with("Nothing to grant")) << grantQuestion(gnome).message;
    gnome.readableKeyboards = 0;
    EXPECT_NE(grantQuestion(gnome).message.find("through the input devices and GNOME's remote desktop."),
              std::string::npos)
        << grantQuestion(gnome).message;
    EXPECT_EQ(grantQuestion(gnome).details, std::vector<std::string>{"sudo usermod -aG input $USER"})
        << "no command for a step it does not ask for";

    // A /dev/uinput the program may write that makes no devices is no way to post: the row says what failed,
    // and no rule is offered for a node that is writable already. The desktop's own service still serves.
    DesktopReadings broken = readable;
    broken.uinputFailure = "the program's own input devices cannot be made through it (/dev/uinput: "
                           "UI_SET_EVBIT failed: Inappropriate ioctl for device)";
    const AccessFact brokenPosting = accessFacts(broken)[3];
    EXPECT_FALSE(brokenPosting.available);
    EXPECT_EQ(brokenPosting.seen, "writable, but " + broken.uinputFailure);
    EXPECT_EQ(brokenPosting.fix, "Make /dev/uinput the kernel's uinput device: sudo modprobe uinput.");
    EXPECT_EQ(stepStarts(grantQuestion(broken).message), std::vector<std::string>{"1. Make /dev/uinput "});
    EXPECT_TRUE(grantQuestion(broken).details.empty());
    broken.postingService = "GNOME's remote desktop";
    EXPECT_TRUE(accessFacts(broken)[3].available);
    EXPECT_EQ(accessFacts(broken)[3].seen,
              "writable, but " + broken.uinputFailure + "; GNOME's remote desktop posts instead");
    EXPECT_TRUE(grantQuestion(broken).message.starts_with("Nothing to grant"));

    // KWin refuses its fake input to an executable no desktop entry names: the entry comes first, as it needs
    // no administrator, the rule stays the other way.
    DesktopReadings refused = readable;
    refused.wayland = "KWin";
    refused.uinputWritable = false;
    refused.postingServiceFix = "Let KWin post for Fernwright.";
    const AccessFact kwinPosting = accessFacts(refused)[3];
    EXPECT_FALSE(kwinPosting.available);
    EXPECT_TRUE(kwinPosting.fix.starts_with("Let KWin post for Fernwright. Or: Allow /dev/uinput"))
        << kwinPosting.fix;
    EXPECT_EQ(stepStarts(grantQuestion(refused).message), std::vector<std::string>{"1. Let KWin post for"});
    // The way named first is the one the first step gives.
    EXPECT_NE(grantQuestion(refused).message.find(
                  "through the input devices and KWin's own input service (or /dev/uinput). To give"),
              std::string::npos)
        << grantQuestion(refused).message;
    EXPECT_EQ(grantQuestion(refused).details, std::vector<std::string>{uinputCommand});
}

// sway's channel is its socket: one that names a sway which is gone has nothing to switch on or install, and
// the platform says what mends it.
TEST(AccessFacts, AChannelThatDoesNotAnswerSaysWhyAndWhatTheDesktopNeeds) {
    DesktopReadings readings{.displayProblem = "the session is Wayland",
                             .trackpads = 1,
                             .readableTrackpads = 1,
                             .wayland = "sway",
                             .keyboards = 1,
                             .readableKeyboards = 1,
                             .uinputWritable = true,
                             .channel = "sway's IPC"};
    EXPECT_EQ(accessFacts(readings)[4].seen, "sway's IPC answers");
    readings.channelProblem =
        "does not answer (cannot connect to /run/user/1000/sway-ipc.sock: Connection refused)";
    readings.channelFix = "Start Fernwright again from within the sway session that runs now.";
    const AccessFact fact = accessFacts(readings)[4];
    EXPECT_FALSE(fact.available);
    EXPECT_EQ(fact.seen, "sway's IPC, " + readings.channelProblem);
    EXPECT_EQ(fact.fix, readings.channelFix);
    EXPECT_EQ(stepStarts(grantQuestion(readings).message), std::vector<std::string>{"1. Start Fernwright "});
    EXPECT_EQ(grantQuestion(readings).buttons, std::vector<std::string>{"OK"});
}

TEST(AccessFacts, OnGnomeTheChannelIsTheExtensionAndGrantOffersToSwitchItOn) {
    DesktopReadings base{.displayProblem = "the session is Wayland",
                         .trackpads = 1,
                         .readableTrackpads = 1,
                         .wayland = "GNOME Shell",
                         .keyboards = 1,
                         .readableKeyboards = 1,
                         .uinputWritable = true,
                         .channel = "Fernwright's GNOME Shell extension"};
    struct Case {
        const char* name;
        std::string problem;
        bool enableable;
        bool late;
        bool available;
        std::vector<std::string> steps;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"running", "", false, false, true, {}, {"OK"}},
        {"switched off",
         "installed but switched off",
         true,
         false,
         false,
         {"1. Switch on Fernwri"},
         {"Enable Extension", "OK"}},
        {"out of date",
         "this GNOME Shell does not take the installed form",
         false,
         false,
         false,
         {"1. Install Fernwrigh"},
         {"OK"}},
        // GNOME Shell runs it, but it throws: the installed form does not fit the program or the shell.
        {"failing inside",
         "runs but fails at Windows: x is undefined",
         false,
         false,
         false,
         {"1. Install Fernwrigh"},
         {"OK"}},
        // A busy GNOME Shell says nothing of the extension: there is nothing to install or switch on.
        {"late", "GNOME Shell has not answered in time yet", false, true, false, {}, {"OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopReadings readings = base;
        readings.channelProblem = c.problem;
        readings.channelEnableable = c.enableable;
        readings.channelLate = c.late;
        const AccessFact fact = accessFacts(readings)[4];
        EXPECT_EQ(fact.available, c.available);
        EXPECT_EQ(fact.fix.empty(), c.available);
        EXPECT_EQ(fact.seen, c.available ? "Fernwright's GNOME Shell extension answers"
                                         : "Fernwright's GNOME Shell extension, " + c.problem);
        const ModalQuestion question = grantQuestion(readings);
        EXPECT_EQ(stepStarts(question.message), c.steps) << question.message;
        EXPECT_EQ(question.buttons, c.buttons);
        EXPECT_EQ(question.cancel, static_cast<int>(c.buttons.size()) - 1) << "Escape answers OK";
    }
    for (const auto& enabled :
         {tl::expected<void, std::string>{}, tl::expected<void, std::string>{tl::unexpect, "no extension"}}) {
        EXPECT_EQ(channelEnabledQuestion(enabled).cancel, 0) << "Escape dismisses the notice";
    }
}

} // namespace
} // namespace fw
