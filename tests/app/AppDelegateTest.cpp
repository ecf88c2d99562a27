/*
 * Exercises the application delegate against fakes from ShellFakes, which write each call into a
 * shared journal as a string such as "engine.start". Tests can therefore assert both which
 * services ran and in what order. The fixture builds a delegate from services(statusItem) plus
 * optional window hooks; launch() runs applicationDidFinishLaunching and then clears the journal,
 * so later checks see only what one command did. Commands arrive through the fake status item's
 * handlers or the fake menu bar. Deferred work runs only on mainQueue.drain(), which lets tests
 * check that queued or cross-thread callbacks do nothing once the delegate is gone.
 */
#include "app/AppDelegate.h"

#include "app/AppInfo.h"
#include "app/EnvFacts.h"
#include "app/FakeStatusItem.h"
#include "app/ShellFakes.h"
#include "log/EventLog.h"
#include "support/LogMessages.h"
#include "support/QuietStdout.h"
#include "ui/OnboardingCoordinator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

namespace fw {
namespace {

using testing::AnyOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

class AppDelegateTest : public testing::Test, protected ShellFakes {
protected:
    void TearDown() override {
        // The EventLog diagnostic flags are static and set at launch from defaults, so they are
        // reset here to keep one test's switches out of the next.
        EventLog::rawTouches = false;
        EventLog::axDiagnostics = false;
    }

    AppDelegate& make(AppWindows windows = {}) {
        // Assigning destroys any earlier delegate, so a test can launch again with different
        // window hooks.
        delegate = std::make_unique<AppDelegate>(services(statusItem), std::move(windows));
        return *delegate;
    }
    AppDelegate& launch(AppWindows windows = {}) {
        make(std::move(windows)).applicationDidFinishLaunching();
        // Clearing drops the launch's own defaults reads and engine start, leaving the journal
        // empty for the command under test.
        journal.clear();
        return *delegate;
    }
    // The titles of the menu, "—" for a separator; a disabled entry in brackets.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const StatusMenuItem& item : delegate->buildMenu()) {
            // Anything that is not a StatusMenuEntry is a separator.
            const auto* entry = std::get_if<StatusMenuEntry>(&item);
            out.push_back(entry == nullptr ? "—" : entry->enabled ? entry->title : "[" + entry->title + "]");
        }
        return out;
    }
    // The journal's entries that start with the text ("engine." for every engine call).
    Journal only(std::string_view start) const {
        Journal kept;
        // copy_if keeps the journal's order, so the filtered list still shows the sequence of
        // calls.
        std::ranges::copy_if(journal.entries(), std::back_inserter(kept),
                             [&](const std::string& entry) { return entry.starts_with(start); });
        return kept;
    }
    std::optional<DefaultsValue> storedSwitch() const { return defaults.stored("engineEnabled"); }

    QuietStdout quiet;
    // Shares the fixture's journal so status item calls interleave with the other fakes' calls.
    FakeStatusItem statusItem{journal};
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(AppDelegateTest, FirstLaunchLoadsThenPlacesTheItemThenStartsTheEngine) {
    make().applicationDidFinishLaunching();
    // The diagnostic switches are read first, then the profile loads, the updater starts and the
    // menu bar is installed before the status item exists. The switch is read once per icon update
    // and once before the engine starts, so the icon shows on both before and after the start.
    EXPECT_EQ(journal.entries(), (Journal{
                                     "defaults.get logRawTouches",
                                     "defaults.get logAxDiagnostics",
                                     "engine.loadProfile",
                                     "updater.start",
                                     "menubar.install",
                                     "status.create",
                                     "defaults.get engineEnabled",
                                     "status.icon on",
                                     "defaults.get engineEnabled",
                                     "engine.start",
                                     "defaults.get engineEnabled",
                                     "status.icon on",
                                 }));
    // A normal launch with a tray writes no log line.
    EXPECT_THAT(log.snapshot(), IsEmpty());
    EXPECT_FALSE(EventLog::rawTouches);
}

TEST_F(AppDelegateTest, AStoredOffSwitchLoadsTheConfigurationButLeavesTheEngineOff) {
    defaults.preset("engineEnabled", false);
    make().applicationDidFinishLaunching();
    EXPECT_EQ(only("engine."), (Journal{"engine.loadProfile"}));
    // The icon is still updated twice, both times off; only the engine start is skipped.
    EXPECT_EQ(only("status.icon"), (Journal{"status.icon off", "status.icon off"}));
    // Index 3 of the status menu is the switch's entry, titled with the action a click would take.
    EXPECT_EQ(titles()[3], "Enable gestures");
}

TEST_F(AppDelegateTest, TheSwitchCountsAsOnUnlessStoredAsTheBooleanFalse) {
    // Only a stored boolean false turns the switch off; a missing key, the string "no" and the
    // number 0 all count as on.
    const std::pair<std::optional<DefaultsValue>, bool> cases[] = {
        {std::nullopt, true},        {DefaultsValue(true), true}, {DefaultsValue(false), false},
        {DefaultsValue("no"), true}, {DefaultsValue(0.0), true},
    };
    for (const auto& [stored, on] : cases) {
        FakeUserDefaults fresh(journal);
        if (stored) {
            fresh.preset("engineEnabled", *stored);
        }
        // Built without launching, so engineEnabled() is answered from these defaults alone.
        AppDelegate delegate(services(statusItem, fresh));
        EXPECT_EQ(delegate.engineEnabled(), on);
    }
}

TEST_F(AppDelegateTest, DiagnosticSwitchesAreReadAtLaunchAndTheAxLineWritten) {
    defaults.preset("logRawTouches", true);
    defaults.preset("logAxDiagnostics", true);
    permissions.setTrusted(false);
    make().applicationDidFinishLaunching();
    EXPECT_TRUE(EventLog::rawTouches);
    EXPECT_TRUE(EventLog::axDiagnostics);
    // The single ax line ends with the trust state and then envFacts().
    EXPECT_THAT(log.snapshot(), ElementsAre(testing::EndsWith("] [ax] launch: trusted=false " + envFacts())));
    // The trust check comes before the configuration is loaded.
    const Journal order = journal.entries();
    // A missing entry makes find return the end, so this also fails when either call never
    // happened.
    EXPECT_LT(std::ranges::find(order, "permissions.trusted"),
              std::ranges::find(order, "engine.loadProfile"));
}

TEST_F(AppDelegateTest, WithoutATrayTheLaunchSaysSoAndHowToReachTheSettings) {
    // An item that cannot be placed stands for a desktop without a system tray.
    statusItem.placeable = false;
    make().applicationDidFinishLaunching();
    EXPECT_THAT(log.snapshot(),
                ElementsAre(testing::AllOf(
                    HasSubstr("Status item: the desktop has no system tray"),
                    HasSubstr("starting Fernwright again brings up its window or its settings"))));
    // The engine still starts when no tray is available.
    EXPECT_EQ(only("engine."), (Journal{"engine.loadProfile", "engine.start"}));
}

TEST_F(AppDelegateTest, TheMenuReadsTheSwitchAndDisablesWhatIsNotBuiltYet) {
    launch();
    // Without window hooks the about, settings and editor entries are disabled; the version header
    // is disabled regardless.
    EXPECT_EQ(titles(),
              (std::vector<std::string>{"[Fernwright v" + AppInfo::version() + "]", "[About Fernwright]", "—",
                                        "Disable gestures", "—", "[Settings…]", "[Edit Profile…]",
                                        "Open config folder", "—", "Quit Fernwright"}));
    const StatusMenu menu = delegate->buildMenu();
    // Settings uses ',', the editor 'e' and quit 'q'; the switch has no key and the version header
    // no command.
    EXPECT_EQ(std::get<StatusMenuEntry>(menu[5]).key, ',');
    EXPECT_EQ(std::get<StatusMenuEntry>(menu[6]).key, 'e');
    EXPECT_EQ(std::get<StatusMenuEntry>(menu[9]).key, 'q');
    EXPECT_EQ(std::get<StatusMenuEntry>(menu[3]).key, std::nullopt);
    EXPECT_EQ(std::get<StatusMenuEntry>(menu[0]).command, std::nullopt);

    int shown = 0;
    // Supplying hooks enables those entries, and each command calls its hook exactly once, giving
    // three.
    launch({.showAbout = [&] { ++shown; }, .showSettings = [&] { ++shown; }, .showEditor = [&] { ++shown; }});
    EXPECT_EQ(titles()[1], "About Fernwright");
    EXPECT_EQ(titles()[5], "Settings…");
    EXPECT_EQ(titles()[6], "Edit Profile…");
    for (const auto command : {StatusCommand::about, StatusCommand::settings, StatusCommand::editor}) {
        statusItem.handlers_.command(command);
    }
    EXPECT_EQ(shown, 3);
}

TEST_F(AppDelegateTest, TheToggleStoresTheSwitchAndDrivesTheEngineAndIcon) {
    defaults.preset("engineEnabled", false);
    launch();
    statusItem.handlers_.command(StatusCommand::toggleEngine);
    // A toggle reads the switch, stores the new value, starts or stops the engine, and only then
    // updates the icon.
    EXPECT_EQ(journal.entries(), (Journal{
                                     "defaults.get engineEnabled",
                                     "defaults.set engineEnabled true",
                                     "engine.start",
                                     "status.icon on",
                                 }));
    EXPECT_EQ(storedSwitch(), DefaultsValue(true));
    EXPECT_EQ(titles()[3], "Disable gestures");

    journal.clear();
    delegate->toggleEnabled();
    EXPECT_EQ(only("engine."), (Journal{"engine.stop"}));
    EXPECT_EQ(only("status."), (Journal{"status.icon off"}));
    EXPECT_EQ(storedSwitch(), DefaultsValue(false));
    EXPECT_EQ(titles()[3], "Enable gestures");

    // A switch that cannot be stored (a read-only configuration folder) stays off, and says why.
    journal.clear();
    // Making the set fail must leave the engine, the icon and the stored value untouched and raise
    // exactly one dialog.
    journal.fail("defaults.set engineEnabled");
    delegate->toggleEnabled();
    EXPECT_EQ(only("engine."), Journal{});
    EXPECT_EQ(only("status."), Journal{});
    EXPECT_EQ(storedSwitch(), DefaultsValue(false));
    EXPECT_EQ(titles()[3], "Enable gestures");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Could not enable gestures.");
}

TEST_F(AppDelegateTest, AStringSwitchCountsAsOnAndTheToggleReplacesItWithFalse) {
    defaults.preset("engineEnabled", std::string("yes"));
    launch();
    // A string value counts as on, so the toggle turns the engine off and writes a boolean false
    // over the string.
    delegate->toggleEnabled();
    EXPECT_EQ(storedSwitch(), DefaultsValue(false));
    EXPECT_EQ(only("engine."), (Journal{"engine.stop"}));
}

TEST_F(AppDelegateTest, ConfigFolderAndQuitRunTheirServices) {
    launch();
    statusItem.handlers_.command(StatusCommand::configFolder);
    statusItem.handlers_.command(StatusCommand::quit);
    // Each command records only its own service, with nothing else in between.
    EXPECT_EQ(journal.entries(), (Journal{"paths.reveal", "app.quit"}));
    // The menu the item shows is the delegate's, read when it opens.
    EXPECT_EQ(statusItem.handlers_.menu(), delegate->buildMenu());
}

// Without a file manager the click would seem to do nothing; the failure comes later, from another thread.
TEST_F(AppDelegateTest, AConfigFolderNothingShowsIsExplainedWithWhereItIs) {
    launch();
    statusItem.handlers_.command(StatusCommand::configFolder);
    ASSERT_TRUE(revealFailed);
    // The failure is reported from another thread and joined, so any dialog has to arrive through
    // the main queue.
    std::thread([failed = revealFailed] { failed("no application on this desktop opens it"); }).join();
    EXPECT_TRUE(dialogs.asked.empty()) << "asked on the main queue only";
    mainQueue.drain();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Could not open the config folder");
    EXPECT_EQ(dialogs.asked[0].message,
              "The desktop found no way to show it: no application on this desktop opens it.\n\nEverything "
              "lives in /home/someone/.config/fernwright; open it in a file manager or a terminal.");
    // With cancel at index 0, the notice's only button, any dismissal counts as acknowledging it.
    EXPECT_EQ(dialogs.asked[0].cancel, 0) << "a notice that any key dismisses";

    // A failure told after the delegate is gone asks nothing.
    menuBar.perform(MainCommand::configFolder);
    // revealFailed was captured during the perform call; after the reset, the callback and the
    // queued work it posts must raise no dialog.
    delegate.reset();
    revealFailed("it does not exist");
    mainQueue.drain();
    EXPECT_EQ(dialogs.asked.size(), 1u);
}

// Without a mail program the feedback would vanish without a word; the notice gives the address to write to,
// and its first button, which Return presses, copies it. The failure comes later, from another thread.
TEST_F(AppDelegateTest, AMailNothingOpensGivesTheAddressToWriteTo) {
    supportAddress = "help@example.org";
    // Answer 0 is Copy Address; 1 (OK) and -1 (closed without an answer) leave the clipboard
    // untouched.
    const std::pair<int, bool> cases[] = {{0, true}, {1, false}, {-1, false}};
    for (const auto& [answer, copied] : cases) {
        SCOPED_TRACE(answer);
        launch();
        dialogs.asked.clear();
        journal.clear();
        // The subject is percent-encoded in the mailto link, so each space becomes %20.
        delegate->mailSupport("Fernwright feedback");
        ASSERT_TRUE(openFailed);
        std::thread([failed = openFailed] { failed("no application on this desktop opens it"); }).join();
        EXPECT_TRUE(dialogs.asked.empty()) << "asked on the main queue only";
        dialogs.answerNext({.index = answer});
        mainQueue.drain();
        ASSERT_EQ(dialogs.asked.size(), 1u);
        const ModalQuestion& notice = dialogs.asked[0];
        EXPECT_EQ(notice.title, "Could not open a mail program");
        EXPECT_EQ(notice.message,
                  "The desktop found no way to write the mail: no application on this desktop "
                  "opens it.\n\nWrite to help@example.org from any mail program or web mail.");
        EXPECT_EQ(notice.buttons, (std::vector<std::string>{"Copy Address", "OK"}));
        // Escape gives index 1, the OK button, so it never copies.
        EXPECT_EQ(notice.cancel, 1) << "Escape only dismisses";
        EXPECT_EQ(journal.entries(),
                  (copied ? Journal{"open mailto:help@example.org?subject=Fernwright%20feedback",
                                    "dialog.ask Could not open a mail program", "clipboard help@example.org"}
                          : Journal{"open mailto:help@example.org?subject=Fernwright%20feedback",
                                    "dialog.ask Could not open a mail program"}));
    }

    // A failure told after the delegate is gone asks nothing.
    delegate->emailSupport();
    delegate.reset();
    openFailed("it does not exist");
    mainQueue.drain();
    EXPECT_EQ(dialogs.asked.size(), 1u);
}

TEST_F(AppDelegateTest, ClicksOpenTheSettingsWindowOrTheMenu) {
    launch();
    statusItem.handlers_.click(StatusClick::primary);
    statusItem.handlers_.click(StatusClick::secondary);
    // With no settings hook, both kinds of click open the menu.
    EXPECT_EQ(journal.entries(), (Journal{"status.menu", "status.menu"}))
        << "no settings window yet: the menu";

    int settings = 0;
    launch({.showSettings = [&] { ++settings; }});
    statusItem.handlers_.click(StatusClick::primary);
    statusItem.handlers_.click(StatusClick::secondary);
    statusItem.handlers_.click(StatusClick::primary);
    // With a settings hook, the two primary clicks open settings and the secondary click still
    // opens the menu.
    EXPECT_EQ(settings, 2);
    EXPECT_EQ(journal.entries(), (Journal{"status.menu"}));
}

TEST_F(AppDelegateTest, StartedAgainTheWindowOnShowComesForwardAndOnlyWithoutOneTheSettingsWindowOpens) {
    for (const bool onShow : {true, false}) {
        SCOPED_TRACE(onShow ? "a window on show" : "none on show");
        journal.clear();
        // bringForward reports whether any window was on show, and that decides whether settings
        // opens.
        launch({.showSettings = [this] { journal.record("settings.show"); },
                .bringForward =
                    [this, onShow] {
                        journal.record("windows.forward");
                        return onShow;
                    }});
        journal.clear();
        delegate->reopen();
        EXPECT_EQ(journal.entries(),
                  onShow ? Journal{"windows.forward"} : (Journal{"windows.forward", "settings.show"}));
    }
}

// The main menu's lines: "Menu: title [key]", "Menu: —" for a separator.
std::vector<std::string> menuLines(const MainMenu& menu) {
    std::vector<std::string> out;
    for (const MainMenuSection& section : menu) {
        for (const MenuItem<MainCommand>& item : section.items) {
            const auto* entry = std::get_if<MenuEntry<MainCommand>>(&item);
            // Each line is prefixed with its section's title, for example "Edit: Undo [z]".
            std::string line = section.title + ": " + (entry ? entry->title : "—");
            if (entry && entry->key) {
                // The shift flag adds "shift-" before the key, as in "Edit: Redo [shift-z]".
                line += std::string(" [") + (entry->shift ? "shift-" : "") + *entry->key + "]";
            }
            out.push_back(line);
        }
    }
    return out;
}

TEST_F(AppDelegateTest, TheMainMenuIsInstalledAtLaunchWithItsItemsAndKeys) {
    launch();
    EXPECT_EQ(menuLines(menuBar.menu), (std::vector<std::string>{
                                           "Fernwright: About Fernwright",
                                           "Fernwright: —",
                                           "Fernwright: Check for Updates…",
                                           "Fernwright: —",
                                           "Fernwright: Quit Fernwright [q]",
                                           "Edit: Undo [z]",
                                           "Edit: Redo [shift-z]",
                                           "Edit: —",
                                           "Edit: Cut [x]",
                                           "Edit: Copy [c]",
                                           "Edit: Paste [v]",
                                           "Edit: Select All [a]",
                                           "Window: Close Window [w]",
                                           "Help: Open config folder",
                                       }))
        << "without a support address the Help menu has no mail item";

    supportAddress = "help@example.org";
    launch();
    EXPECT_EQ(menuLines(menuBar.menu).back(), "Help: Open config folder");
    // With an address, the mail item takes index 13 and the config folder item moves down to the
    // end.
    EXPECT_EQ(menuLines(menuBar.menu)[13], "Help: Fernwright Help — email dev…");
}

TEST_F(AppDelegateTest, MainMenuCommandsReachTheirServices) {
    supportAddress = "help@example.org";
    launch({.showAbout = [this] { journal.record("about.show"); }});
    for (const auto command : {MainCommand::about, MainCommand::checkForUpdates, MainCommand::configFolder,
                               MainCommand::emailSupport, MainCommand::undo, MainCommand::closeWindow}) {
        menuBar.perform(command);
    }
    // Undo and close window add nothing to the journal; the mail subject is the app name followed
    // by the version.
    EXPECT_EQ(journal.entries(),
              (Journal{"about.show", "updater.check", "paths.reveal",
                       "open mailto:help@example.org?subject=Fernwright%20" + AppInfo::version()}))
        << "the editing commands are the focused field's, not the delegate's";
}

TEST_F(AppDelegateTest, WithoutAnAddressTheSupportMailDoesNothing) {
    launch();
    delegate->emailSupport();
    // Without an address there is no mail link, so not even the open call is recorded.
    EXPECT_THAT(journal.entries(), IsEmpty());
}

TEST_F(AppDelegateTest, TheQuitQuestionComesOnTheNextTurnAndOnlyItsSecondButtonQuits) {
    // Only index 1 quits; 0, -1 (window closed) and an out-of-range 2 all hide the windows
    // instead.
    const std::pair<ModalAnswer, Journal> cases[] = {
        {{1, ""}, {"dialog.ask Quit Fernwright?", "app.quit"}},
        {{0, ""}, {"dialog.ask Quit Fernwright?", "windows.hide"}},
        // A window closed without an answer keeps the program running.
        {{-1, ""}, {"dialog.ask Quit Fernwright?", "windows.hide"}},
        {{2, ""}, {"dialog.ask Quit Fernwright?", "windows.hide"}},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.index);
        launch();
        dialogs.answerNext(answer);
        menuBar.perform(MainCommand::quit);
        // The question is queued rather than asked from inside the menu, so nothing happens before
        // the drain.
        EXPECT_THAT(journal.entries(), IsEmpty()) << "asks once the menu has closed";
        mainQueue.drain();
        // No engine call appears in either outcome.
        EXPECT_EQ(journal.entries(), expected) << "the engine is left alone";
    }
    const ModalQuestion& question = dialogs.asked.back();
    EXPECT_EQ(question.buttons, (std::vector<std::string>{"Keep Running in the Tray", "Quit Fernwright"}));
    EXPECT_FALSE(question.input);
    EXPECT_THAT(question.message,
                StartsWith("You're about to fully quit Fernwright, so none of your triggers"));
    EXPECT_THAT(question.message, HasSubstr("my icon stays in the tray"));
    // The wording must not mention a Dock or menu bar.
    EXPECT_THAT(question.message, Not(AnyOf(HasSubstr("Dock"), HasSubstr("menu bar"))));
}

// Most of GNOME has no tray: there the question offers no icon to come back to.
TEST_F(AppDelegateTest, WithoutATrayTheQuitQuestionOffersToKeepRunningInTheBackground) {
    statusItem.placeable = false;
    launch();
    menuBar.perform(MainCommand::quit);
    mainQueue.drain();
    const ModalQuestion& question = dialogs.asked.back();
    EXPECT_EQ(question.buttons,
              (std::vector<std::string>{"Keep Running in the Background", "Quit Fernwright"}));
    // Without a tray, the message must not mention one at all.
    EXPECT_THAT(question.message, Not(HasSubstr("tray")));
    EXPECT_THAT(question.message, HasSubstr("start Fernwright again"));
}

TEST_F(AppDelegateTest, AQuitQuestionQueuedForAGoneDelegateIsNeverAsked) {
    launch();
    // confirmQuit only queues the question; destroying the delegate before the drain must leave
    // the queued item doing nothing.
    delegate->confirmQuit();
    delegate.reset();
    mainQueue.drain();
    EXPECT_THAT(journal.entries(), IsEmpty());
}

TEST_F(AppDelegateTest, UpdateFindingsAndTheAutomaticSwitchAreLogged) {
    updates.start();
    updates.setAutomaticallyChecksForUpdates(true);
    // Setting the same value twice logs twice, once per call.
    updates.setAutomaticallyChecksForUpdates(true);
    updates.setAutomaticallyChecksForUpdates(false);
    updater.listener().feedLoaded(0);
    updater.listener().feedLoaded(3);
    // The update's name and build are logged as "name (build)".
    updater.listener().updateFound("1.2 beta", "120");
    updater.listener().upToDate();
    updater.listener().aborted("The feed could not be read.");
    EXPECT_EQ(logMessages(log), (std::vector<std::string>{
                                    "[updates] automatic checks enabled",
                                    "[updates] automatic checks enabled",
                                    "[updates] automatic checks disabled",
                                    "[updates] appcast loaded (0 item(s))",
                                    "[updates] appcast loaded (3 item(s))",
                                    "[updates] update found: 1.2 beta (120)",
                                    "[updates] up to date",
                                    "[updates] aborted: The feed could not be read.",
                                }));
    // The last setting, false, is the one that sticks.
    EXPECT_FALSE(updates.automaticallyChecksForUpdates());
}

TEST(AppInfo, MailLinksEncodeTheSubjectAndNeedAPlainAddress) {
    // Spaces in the subject become %20.
    EXPECT_EQ(AppInfo::mailURL("help@example.org", "Fernwright 1.0 beta 2"),
              "mailto:help@example.org?subject=Fernwright%201.0%20beta%202");
    // A non-ASCII subject is escaped as UTF-8 bytes, while the plus sign and dots in the address
    // pass unchanged.
    EXPECT_EQ(AppInfo::mailURL("a.b+c@example.org", "Ünï"), "mailto:a.b+c@example.org?subject=%C3%9Cn%C3%AF");
    for (const char* address :
         {"", "help", "@example.org", "help@", "he lp@example.org", "a@b@c", "a@b?x=1"}) {
        EXPECT_EQ(AppInfo::mailURL(address, "x"), std::nullopt) << address;
    }
    // A feedback link exists exactly when the support address is non-empty.
    EXPECT_EQ(AppInfo::feedbackURL().has_value(), !AppInfo::supportAddress().empty());
}

} // namespace
} // namespace fw

namespace fw {
namespace {

TEST_F(AppDelegateTest, LaunchEndsByStartingTheTourWhichUsesTheDelegatesWindows) {
    OnboardingCoordinator tour(defaults, log, "facts");
    AppDelegate::Services withTour = services(statusItem);
    // Giving the services a tour makes launch start it once everything else is in place.
    withTour.tour = &tour;
    withTour.tourFinished = [this] { journal.record("tour.finished"); };
    delegate = std::make_unique<AppDelegate>(
        std::move(withTour),
        AppWindows{.showSettings = [this] { journal.record("settings.show"); },
                   .showEditor = [this] { journal.record("editor.show"); },
                   .selectFirstBinding = [this] { journal.record("editor.selectFirstBinding"); }});
    permissions.setTrusted(false);
    // An untrusted process makes the tour begin at its accessibility step.
    delegate->applicationDidFinishLaunching();
    // The final status update precedes the tour, so the tour starts after the icon is set.
    EXPECT_EQ(only("status.").back(), "status.icon on") << "the tour starts last";
    EXPECT_EQ(tour.current()->id, "accessibility");
    // The accessibility step brings up the settings window once.
    EXPECT_THAT(only("settings."), ElementsAre("settings.show"));

    journal.clear();
    permissions.setTrusted(true);
    // Once trust is granted, the poll tick moves past accessibility; the trigger card step opens
    // the editor and selects the first binding, and finishing opens the editor again and calls
    // tourFinished.
    tour.accessibilityPollTick();
    tour.start("triggerCard");
    tour.finish();
    EXPECT_THAT(only("settings."), ElementsAre("settings.show"));
    EXPECT_THAT(only("editor."), ElementsAre("editor.show", "editor.selectFirstBinding", "editor.show"));
    EXPECT_THAT(only("tour."), ElementsAre("tour.finished"));

    // Hooks left behind by a delegate that is gone do nothing and see no permission.
    delegate.reset();
    journal.clear();
    tour.start("triggerCard");
    tour.finish();
    // With the delegate gone, only the tour's own defaults traffic remains, and no hook or
    // permission check is recorded.
    EXPECT_THAT(journal.entries(), testing::Each(testing::StartsWith("defaults.")));
}

} // namespace
} // namespace fw
