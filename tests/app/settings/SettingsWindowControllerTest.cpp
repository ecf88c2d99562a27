/*
 * Tests the settings window controller against fake services and a manual clock. Each test builds
 * the controller through make(), which wires the delegate, engine, defaults, permissions, login
 * item, updater, log, dialogs and desktop access into it. The test then drives it by calling its
 * actions, clicking its widgets or advancing the clock, and checks the shared journal, the
 * dialogs' recorded questions and the controller's model. shown() shows the window, runs pending
 * work and clears the journal and tick count, so assertions count only what the test itself then
 * does. A subclass registers a process-wide onboarding coordinator to test the tour overlay, and
 * resets the controller before unregistering it. Free-standing tests check the log pane's
 * trimming, selection and wrapping, and the window's height arithmetic on short screens.
 */
#include "app/settings/SettingsWindowController.h"

#include "app/FakeStatusItem.h"
#include "app/ShellFakes.h"
#include "app/settings/LogPane.h"
#include "app/settings/SettingsWindow.h"
#include "base/ManualTimerLoop.h"
#include "editor/sheets/TabWalk.h"
#include "platform/fake/FakeLoginItem.h"
#include "support/LogMessages.h"
#include "support/PictureChecks.h"
#include "support/QuietStdout.h"
#include "ui/FittedScrollArea.h"
#include "ui/OnboardingCoordinator.h"
#include "ui/OnboardingOverlay.h"
#include "ui/SpotlightLayout.h"
#include "ui/WindowFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The journal's entries that start with the text, in order.
Journal entriesStarting(const FakeJournal& journal, const std::string& start) {
    // Copies the matching entries in journal order, so ElementsAre can check both which calls were
    // made and their sequence; other entries are dropped rather than failing the match.
    Journal out;
    for (const std::string& entry : journal.entries()) {
        // starts_with is the C++20 std::string member; an empty start would keep every entry.
        if (entry.starts_with(start)) {
            out.push_back(entry);
        }
    }
    return out;
}

// read() hands back whatever readings the test last assigned. enableChannel() counts requests and
// parks each callback until answer() is called, so a test controls when, and whether, a switch's
// outcome arrives.
class FakeDesktopAccess final : public DesktopAccess {
public:
    DesktopReadings read() override { return readings; }
    // The outcome comes when the test gives it, as from a compositor that answers late.
    void enableChannel(ChannelEnabled done) override {
        // The count lets tests tell a second click that reuses a pending request apart from one
        // that makes a new one.
        ++enabled;
        switching.push_back(std::move(done));
    }
    // Delivers one outcome to every parked request at once; with none parked it does nothing,
    // which is how the dropped-outcome test sees no late dialog.
    void answer(const tl::expected<void, std::string>& outcome) {
        // std::exchange empties the queue before any callback runs, so a callback that asks again
        // parks in a fresh queue instead of growing the one being walked.
        for (auto& done : std::exchange(switching, {})) {
            done(outcome);
        }
    }
    // An X11 session with XInput and XTest usable; Wayland cases replace the whole value rather
    // than patch single fields.
    DesktopReadings readings{.display = ":0", .xinput = "2.3", .xinputUsable = true, .xtest = true};
    std::vector<ChannelEnabled> switching;
    int enabled = 0;
};

// The fixture owns the controller and the fakes it is built from; members are built in declaration
// order, which the delegate and status item rely on.
class SettingsWindowControllerTest : public testing::Test, protected ShellFakes {
protected:
    // The body runs after every member is built, so this address reaches make() but not the
    // delegate, which gets it through addressed().
    SettingsWindowControllerTest() { supportAddress = "help@example.org"; }
    // EventLog::rawTouches is a process-wide flag that tests set directly or through
    // setRawTouches; resetting it keeps one test's logging choice out of the next.
    void TearDown() override { EventLog::rawTouches = false; }

    // Each call builds a new controller and destroys any earlier one, so a test can rebuild with
    // another look or folder. The lambdas capture this, so unreadable, journal and ticks are read
    // when called, not when built.
    SettingsWindowController& make(Look look = Look::light) {
        settings = std::make_unique<SettingsWindowController>(SettingsWindowController::Services{
            .app = delegate,
            .engine = engine,
            .defaults = defaults,
            .permissions = permissions,
            .loginItem = loginItem,
            .updates = updates,
            .log = log,
            .mainQueue = loop,
            .dialogs = dialogs,
            .desktop = desktop,
            .unreadableProfiles = [this] { return unreadable; },
            .reloaded = [this] { journal.record("editor.reread"); },
            .pollTick =
                [this] {
                    // Counting ticks lets tests see when a refresh ran: refresh ends with one
                    // tick, and the one-second poll adds one per second.
                    ++ticks;
                    // Forwards to the tour only when one is registered; plain fixture tests have
                    // none, so the tick just counts.
                    if (OnboardingCoordinator* tour = OnboardingCoordinator::shared()) {
                        tour->accessibilityPollTick();
                    }
                },
            .tourGate = {.quit = [this] { journal.record("tour.quit"); },
                         .relaunch = [this] { journal.record("tour.relaunch"); }},
            .version = "0.1.0",
            .supportAddress = supportAddress,
            .configFolder = configFolder,
            .look = look,
        });
        // The reference stays valid only until the next make() or settings.reset().
        return *settings;
    }
    SettingsWindowController& shown() {
        // Running pending work after showing lets anything the show queued finish before the
        // baseline is taken.
        make().showWindow();
        loop.runPending();
        // Clearing here means a later ticks of 1 comes from the test's own action, not from the
        // show's first refresh.
        journal.clear();
        ticks = 0;
        return *settings;
    }
    QString paneText() { return settings->logPane().toPlainText(); }
    // Takes the services by value and returns the altered copy, so the delegate is built with the
    // address even though the fixture body has not run yet.
    static AppDelegate::Services addressed(AppDelegate::Services services) {
        services.supportAddress = "help@example.org";
        return services;
    }

    QuietStdout quiet;
    // Declared before the delegate because the delegate's services take it, and members are built
    // in declaration order.
    FakeStatusItem statusItem{journal};
    // Made before the fixture's body names the support address.
    AppDelegate delegate{addressed(services(statusItem)),
                         {.showEditor = [this] { journal.record("editor.show"); },
                          .engineSwitched = [this] { settings->refresh(); }}};
    // Records register and unregister calls in the shared journal, where journal.fail can make
    // them fail.
    FakeLoginItem loginItem{journal};
    FakeDesktopAccess desktop;
    ManualClock clock;
    // Nothing scheduled on this loop fires until a test advances the clock or runs pending work,
    // so timing is exact: a poll due at 1.0 does not run at 0.999.
    ManualTimerLoop loop{clock};
    int ticks = 0;
    std::map<std::string, std::string> unreadable; // the profiles that cannot be read now
    // Read only when make() runs; the caption test changes it before each rebuild.
    std::string configFolder = "/home/someone/.config/fernwright";
    // Declared last, so it is destroyed first, before the loop, desktop and delegate it holds
    // references to.
    std::unique_ptr<SettingsWindowController> settings;
};

TEST_F(SettingsWindowControllerTest, RefreshReadsTheProgramsStateAndEndsWithTheToursTick) {
    // make() alone does not refresh the window, so the tick count starts at zero for this test.
    make();
    // Each source is set to the value opposite its default, so a field the refresh failed to read
    // would keep its default and fail the check.
    defaults.set(AppDelegate::enabledDefaultsKey, false);
    permissions.setTrusted(false);
    updater.setAutomaticallyChecks(false);
    EventLog::rawTouches = true;
    settings->refresh();
    const SettingsModel& model = settings->model();
    EXPECT_FALSE(model.engineEnabled);
    EXPECT_FALSE(model.axGranted);
    EXPECT_FALSE(model.autoUpdates);
    EXPECT_TRUE(model.rawTouches);
    EXPECT_FALSE(model.loginEnabled);
    // The model holds facts derived from the readings, compared through the same accessFacts
    // conversion.
    EXPECT_EQ(model.desktop, accessFacts(desktop.readings));
    EXPECT_EQ(ticks, 1);
}

TEST_F(SettingsWindowControllerTest, ABuildThatCannotCheckOnAScheduleOffersNoSwitchForIt) {
    // Set before shown(), so the first refresh already sees a build without scheduled checks.
    updater.offersAutomatic = false;
    shown();
    EXPECT_FALSE(settings->model().autoUpdatesOffered);
    const SettingsWindow& window = settings->window();
    EXPECT_FALSE(window.findChild<QWidget*>("autoUpdatesSwitch")->isVisible());
    EXPECT_TRUE(window.findChild<QWidget*>("checkUpdatesButton")->isVisible())
        << "a check can still be asked for";
    // Makes sure the snapshot folder exists before saving; the picture is for people to inspect
    // and is not compared here.
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    settings->window().grab().save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/settings-no-feed.png"));
}

// The settings window under a tour of the process's own.
class SettingsTourTest : public SettingsWindowControllerTest {
protected:
    // Registered before any controller is made, so pollTick forwards to this coordinator and the
    // window can put its overlay up.
    SettingsTourTest() { OnboardingCoordinator::setShared(&tour); }
    ~SettingsTourTest() override {
        // The controller goes first, while the coordinator is still registered; the tour member
        // itself is destroyed after this body.
        settings.reset();
        OnboardingCoordinator::setShared(nullptr);
    }
    // Returns the named widget's place in window coordinates, the same frame the overlay's target
    // and hole use. It dereferences the lookup unchecked, so the name must exist.
    QRectF placeOf(const char* name) const {
        const QWidget* widget = settings->window().findChild<QWidget*>(QString::fromLatin1(name));
        return {QPointF(widget->mapTo(&settings->window(), QPoint(0, 0))), QSizeF(widget->size())};
    }
    OnboardingOverlay& overlay() const { return *settings->tourOverlay(); }
    // Flushes posted events before refreshing the overlay, so anything the step change queued is
    // handled before the overlay measures its target.
    void showStep(std::size_t index) {
        tour.show(OnboardingCoordinator::steps().at(index));
        QCoreApplication::sendPostedEvents();
        overlay().refresh();
    }

    // Uses the fixture's own defaults and log, so the tour's stored last step can be read back
    // through defaults.
    OnboardingCoordinator tour{defaults, log, "facts"};
};

TEST_F(SettingsTourTest, EachSettingsStepPutsTheHoleOverItsMarkedWidget) {
    shown();
    // Indexes into OnboardingCoordinator::steps() paired with the widget each step points at.
    const std::pair<std::size_t, const char*> steps[] = {{0, "accessibilityRow"}, {1, "openEditorButton"}};
    for (const auto& [index, widget] : steps) {
        SCOPED_TRACE(widget);
        showStep(index);
        ASSERT_NE(overlay().callout(), nullptr);
        EXPECT_EQ(overlay().targetRect(), placeOf(widget));
        ASSERT_TRUE(overlay().hole());
        // The hole may be larger than the widget, but must cover all of it.
        EXPECT_TRUE(overlay().hole()->contains(placeOf(widget)));
    }
    tour.finish();
    // Finishing the tour hides the overlay over the window.
    EXPECT_FALSE(overlay().isVisible());
}

// The step says "Open the Profile Editor": a person who clicks that button, rather than Next, is taken on to
// the editor's steps, not left with a step hidden behind the editor.
TEST_F(SettingsTourTest, OpeningTheEditorFromItsStepGoesOnWithTheTour) {
    shown();
    // Step 1 is the one pointing at the editor button, as the previous test pairs it.
    showStep(1);
    QTest::mouseClick(settings->window().findChild<QAbstractButton*>("openEditorButton"), Qt::LeftButton);
    EXPECT_EQ(journal.entries("editor.show").size(), 1u);
    // The tour moves past its editor step and on to the editor's first step, and stores the step
    // that was left as the last one reached.
    ASSERT_TRUE(tour.current());
    EXPECT_EQ(tour.current()->id, "bindingRow");
    EXPECT_EQ(defaults.text("onboardingLastStep"), "openEditor");

    // Elsewhere in the tour the button only opens the editor.
    showStep(5);
    QTest::mouseClick(settings->window().findChild<QAbstractButton*>("openEditorButton"), Qt::LeftButton);
    EXPECT_EQ(tour.current()->id, "bindingAction");
}

// GNOME's Wayland with readable keyboards: the program is trusted, as keys work without its extension, but
// window actions need the extension, so the tour's permission step waits for it as the settings window's
// "Grant…" does.
DesktopReadings gnomeWithExtension(std::string problem, bool late = false) {
    // One keyboard is readable and uinput is writable, so only the extension can hold the step.
    // With late set, the channel is marked as not yet answered and cannot be switched on.
    return {.displayProblem = "the session is Wayland",
            .wayland = "GNOME Shell",
            .keyboards = 1,
            .readableKeyboards = 1,
            .uinputWritable = true,
            .channel = "Fernwright's GNOME Shell extension",
            .channelProblem = std::move(problem),
            .channelEnableable = !late,
            .channelLate = late};
}

TEST_F(SettingsTourTest, ThePermissionStepPassesOnlyWhereTheDesktopReachesWindowsToo) {
    // Each case gives trust, the desktop's readings and the step the tour must stand at after
    // launch. "openEditor" means the permission step passed; "accessibility" means it held.
    struct Case {
        const char* name;
        bool trusted;
        DesktopReadings readings;
        const char* step; // where the tour stands after launch
    };
    const Case cases[] = {
        {"X11, trusted", true, desktop.readings, "openEditor"},
        {"X11, not trusted", false, desktop.readings, "accessibility"},
        {"KWin, trusted",
         true,
         {.wayland = "KWin",
          .keyboards = 1,
          .readableKeyboards = 1,
          .uinputWritable = true,
          .channel = "KWin's scripting"},
         "openEditor"},
        {"GNOME, extension off", true, gnomeWithExtension("not enabled"), "accessibility"},
        {"GNOME, extension answers", true, gnomeWithExtension(""), "openEditor"},
        {"GNOME, extension answers, not trusted", false, gnomeWithExtension(""), "accessibility"},
        // Nothing the program could switch on: "Grant…" offers only to install again, and the red line tells.
        {"GNOME, extension in error", true,
         [] {
             // An immediately called lambda builds a changed copy inside the array's initialiser,
             // since a designated initialiser cannot patch one field of a helper's result.
             auto readings = gnomeWithExtension("in error: SyntaxError");
             readings.channelEnableable = false;
             return readings;
         }(),
         "openEditor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh defaults and a fresh coordinator for each case, so a step stored by an earlier
        // case does not carry over and every launch starts the tour anew.
        FakeUserDefaults fresh{journal};
        OnboardingCoordinator launched{fresh, log, "facts"};
        permissions.setTrusted(c.trusted);
        desktop.readings = c.readings;
        // Built on the fresh defaults, so the delegate and the coordinator read and write the same
        // store.
        AppDelegate::Services withTour = services(statusItem, fresh);
        // Points at the case's own coordinator rather than the fixture's shared one.
        withTour.tour = &launched;
        withTour.desktop = &desktop;
        AppDelegate app(std::move(withTour));
        app.applicationDidFinishLaunching();
        ASSERT_TRUE(launched.current().has_value());
        EXPECT_EQ(launched.current()->id, c.step);
        // Launching must leave the fake permission's trust as the case set it.
        EXPECT_EQ(permissions.isTrusted(), c.trusted) << "the engine's trust stays the permission's own";
        // Only a step with a gate offers quit or relaunch; the relaunch is offered just where
        // trust is missing.
        if (launched.current()->gate) {
            EXPECT_EQ(launched.gateOffersRelaunch(), !c.trusted) << "a relaunch helps only the trust";
        }
    }
}

// The step holds while the extension is off and GNOME Shell's first answer is awaited; "Grant…" offers to
// switch it on, and the step moves on once it answers.
TEST_F(SettingsTourTest, OnGnomeTheStepWaitsForTheExtensionWhichGrantSwitchesOn) {
    permissions.setTrusted(true);
    // late marks the channel as not yet answered, so the step must wait rather than offer a
    // switch.
    desktop.readings = gnomeWithExtension("GNOME Shell has not answered in time yet", true);
    AppDelegate::Services withTour = services(statusItem);
    withTour.tour = &tour;
    withTour.desktop = &desktop;
    // The delegate shows settings through the controller; make() runs before launch, so the
    // pointer is set when the callback fires.
    AppDelegate app(std::move(withTour), {.showSettings = [this] { settings->showWindow(); }});
    make();
    app.applicationDidFinishLaunching();
    loop.runPending();
    ASSERT_TRUE(tour.current().has_value());
    EXPECT_EQ(tour.current()->id, "accessibility") << "GNOME Shell has not answered yet";
    ASSERT_NE(overlay().callout(), nullptr);
    // Deferred deletions are delivered first, so buttons of an earlier callout scheduled with
    // deleteLater are gone and findChild sees only the current one.
    const auto offersRelaunch = [this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return overlay().callout()->findChild<QAbstractButton*>("onboardingRelaunch") != nullptr;
    };
    EXPECT_FALSE(offersRelaunch()) << "trusted already: a relaunch brings the extension no nearer";

    // From here on the shell answers that the extension is off.
    desktop.readings = gnomeWithExtension("not enabled");
    // Twice the pending-poll limit in poll intervals, so polling runs past the coordinator's limit
    // for waiting on a late answer; the step must still hold.
    for (int i = 0; i < 2 * OnboardingCoordinator::pendingPollLimit; ++i) {
        loop.advanceBy(SettingsWindowController::pollInterval);
    }
    EXPECT_EQ(tour.current()->id, "accessibility") << "an answer came: the extension is off";
    EXPECT_FALSE(offersRelaunch());
    overlay().refresh();
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    settings->window().grab().save(
        QStringLiteral(FW_UI_SNAPSHOTS_DIR "/settings-tour-gnome-extension-off.png"));
    auto* grant = settings->window().findChild<QAbstractButton*>("grantButton");
    ASSERT_TRUE(grant != nullptr && grant->isVisible());
    // The dialog's first button is "Enable Extension", as checked below, so the click goes on to
    // request the switch.
    dialogs.answerNext({.index = 0});
    QTest::mouseClick(grant, Qt::LeftButton);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].buttons, (std::vector<std::string>{"Enable Extension", "OK"}));
    // One request made and its outcome not yet given; answer() below gives it.
    EXPECT_EQ(desktop.enabled, 1);

    desktop.readings = gnomeWithExtension("");
    // runPending lets the queued outcome reach the controller and the tour, and the permission
    // step then passes.
    desktop.answer({});
    loop.runPending();
    ASSERT_TRUE(tour.current().has_value());
    EXPECT_EQ(tour.current()->id, "openEditor");
}

TEST_F(SettingsTourTest, TheGateDimsTheWindowButTheRowAndItsButtonsQuitOrRelaunch) {
    shown();
    showStep(0);
    const QImage shot = settings->window().grab().toImage();
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    shot.save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/settings-tour.png"));
    // The same window grabbed without the overlay gives reference colours for the comparison
    // below.
    overlay().hide();
    const QImage clear = settings->window().grab().toImage();
    overlay().show();
    EXPECT_EQ(shot.size(), settings->window().size());
    // Four pixels inside the row's corner, safely within the hole.
    const QPoint inside = placeOf("accessibilityRow").topLeft().toPoint() + QPoint(4, 4);
    EXPECT_EQ(shot.pixel(inside), clear.pixel(inside)) << "the hole shows the row as it is";
    // Ten pixels in from the bottom-right corner, a point the hole must not cover.
    const QPoint outside(settings->window().width() - 10, settings->window().height() - 10);
    ASSERT_FALSE(overlay().hole()->contains(outside));
    // The scrim keeps this fraction of each colour channel. For example, with keep at 0.6 a clear
    // red of 200 must read between 117 and 123 in the shot.
    const double keep = 1 - SpotlightLayout::scrimOpacity;
    EXPECT_NEAR(qRed(shot.pixel(outside)), qRed(clear.pixel(outside)) * keep, 3) << "dimmed";

    // Quit is clicked before relaunch, and the journal's order shows each button reached its own
    // callback.
    for (const char* button : {"onboardingQuit", "onboardingRelaunch"}) {
        QTest::mouseClick(overlay().callout()->findChild<QAbstractButton*>(QString::fromLatin1(button)),
                          Qt::LeftButton);
    }
    EXPECT_THAT(entriesStarting(journal, "tour."), ElementsAre("tour.quit", "tour.relaunch"));
}

TEST_F(SettingsWindowControllerTest, AdvancedModeNeedsTheToggleToBeShown) {
    struct Case {
        // Unset optionals leave the key out of the defaults, to check what a missing key counts
        // as.
        std::optional<bool> toggleShown, advanced;
        bool expected;
    };
    const Case cases[] = {
        {std::nullopt, true, false}, {false, true, false}, {true, false, false},
        {true, std::nullopt, false}, {true, true, true},
    };
    make();
    for (const Case& c : cases) {
        // Both keys are removed before each case, so nothing stored by the previous case leaks in.
        defaults.remove(SettingsWindowController::advancedToggleDefaultsKey);
        defaults.remove(SettingsWindowController::advancedDefaultsKey);
        if (c.toggleShown) {
            defaults.set(SettingsWindowController::advancedToggleDefaultsKey, *c.toggleShown);
        }
        if (c.advanced) {
            defaults.set(SettingsWindowController::advancedDefaultsKey, *c.advanced);
        }
        settings->refresh();
        EXPECT_EQ(settings->model().advanced, c.expected);
        // isVisibleTo checks visibility relative to the window, which works even though make()
        // alone did not show it.
        EXPECT_EQ(settings->logPane().isVisibleTo(&settings->window()), c.expected);
    }
}

TEST_F(SettingsWindowControllerTest, WhileOpenThePermissionIsPolledEverySecondAndClosingEndsThePoll) {
    permissions.setTrusted(false);
    shown();
    EXPECT_FALSE(settings->model().axGranted);
    permissions.setTrusted(true);
    // Just short of one second: no poll has run, so the model still holds the trust read at show
    // time.
    loop.advanceTo(0.999);
    EXPECT_FALSE(settings->model().axGranted);
    EXPECT_EQ(ticks, 0);
    // The first poll at 1.0 refreshes the model and ticks once; by 3.0 there have been three.
    loop.advanceTo(1.0);
    EXPECT_TRUE(settings->model().axGranted);
    EXPECT_EQ(ticks, 1);
    loop.advanceTo(3.0);
    EXPECT_EQ(ticks, 3);

    settings->window().close();
    // Closing the window stops the poll, so advancing to 10.0 adds no ticks.
    EXPECT_FALSE(settings->polling());
    loop.advanceTo(10.0);
    EXPECT_EQ(ticks, 3);
}

TEST_F(SettingsWindowControllerTest, EscapeClosesTheWindowAsItsCloseButtonDoes) {
    shown();
    SettingsWindow& window = settings->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Focus sits on a switch to show that Escape closes the window from a control, not just from
    // the window itself.
    window.findChild<QWidget*>("engineSwitch")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(settings->polling());
    // Showing again after Escape must bring the window back.
    settings->showWindow();
    EXPECT_TRUE(window.isVisible());
}

// The scrolling form held a stop of its own between the editor's button and the first switch, which showed
// nothing; the switches said no name to a screen reader.
TEST_F(SettingsWindowControllerTest, TabMeetsOnlyControlsAndEachSwitchIsNamedByItsCaption) {
    shown();
    // Each stop's accessible name, in tab order; a stop that is not a control, or a switch without
    // its caption as its name, would change the list and fail the match.
    EXPECT_THAT(tabWalk(settings->window(), 4, accessibleNameOf),
                ElementsAre("Open Profile Editor…", "Fernwright enabled", "Launch at login",
                            "Check for updates automatically", "Check for Updates Now"));
}

TEST_F(SettingsWindowControllerTest, ShowingAgainRestartsThePollRatherThanAddingOne) {
    shown();
    // Showing an open window refreshes it once: one tick.
    settings->showWindow();
    EXPECT_EQ(ticks, 1);
    loop.advanceTo(1.0);
    // Only one more tick at 1.0, not two, so the earlier poll timer was replaced rather than
    // joined by a second one.
    EXPECT_EQ(ticks, 2);
}

// Minimised, the window stays in the taskbar unless showing it restores it: a click on the tray icon or
// its menu's Settings item would seem to do nothing.
TEST_F(SettingsWindowControllerTest, ShowingAMinimisedWindowRestoresItInFront) {
    shown();
    SettingsWindow& window = settings->window();
    // Setting the state directly stands in for a person minimising the window.
    window.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(window.isMinimized());
    settings->showWindow();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST_F(SettingsWindowControllerTest, TheEngineSwitchActsOnlyOnAChange) {
    shown();
    // The engine is already enabled here, so the same value must not stop, start or store
    // anything.
    settings->actions().toggleEnabled(true);
    EXPECT_THAT(entriesStarting(journal, "engine"), IsEmpty());
    EXPECT_THAT(entriesStarting(journal, "defaults.set"), IsEmpty());

    settings->actions().toggleEnabled(false);
    // Turning it off stops the engine once and changes the status icon.
    EXPECT_THAT(entriesStarting(journal, "engine"), ElementsAre("engine.stop"));
    EXPECT_THAT(entriesStarting(journal, "status.icon"), ElementsAre("status.icon off"));
    EXPECT_FALSE(settings->model().engineEnabled);
    // The single tick is the delegate's engineSwitched hook refreshing the window.
    EXPECT_EQ(ticks, 1); // the delegate's switch refreshed the window
}

TEST_F(SettingsWindowControllerTest, LaunchAtLoginShowsTheRealStateAndSaysWhyItFailed) {
    shown();
    // A working register is shown at once in the model.
    settings->actions().toggleLogin(true);
    EXPECT_THAT(entriesStarting(journal, "loginItem"), ElementsAre("loginItem.register"));
    EXPECT_TRUE(settings->model().loginEnabled);

    // Makes the fake login item's unregister fail, so the window must report it.
    journal.fail("loginItem.unregister");
    settings->actions().toggleLogin(false);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Could not disable launch at login.");
    // cancel gives the index of the button that Escape chooses, here the only one.
    EXPECT_EQ(dialogs.asked[0].cancel, 0) << "Escape dismisses the notice";
    EXPECT_EQ(dialogs.asked[0].message, "the login item service failed");
    // The model and the switch keep the state that still holds, not the one that was asked for.
    EXPECT_TRUE(settings->model().loginEnabled);
    EXPECT_TRUE(settings->window().findChild<QAbstractButton*>("loginSwitch")->isChecked());
}

TEST_F(SettingsWindowControllerTest, EnablingLaunchAtLoginThatFailsSpringsBackToOff) {
    shown();
    journal.fail("loginItem.register");
    auto* toggle = settings->window().findChild<QAbstractButton*>("loginSwitch");
    // A real click, so the switch's own checked state flips first and must be put back by the
    // controller.
    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Could not enable launch at login.");
    EXPECT_FALSE(settings->model().loginEnabled);
    EXPECT_FALSE(toggle->isChecked());
}

// A read-only configuration folder or a full disk: a switch that cannot be kept shows what still holds, and
// the person is told why, rather than meet the old setting at the next start.
TEST_F(SettingsWindowControllerTest, ASwitchThatCannotBeStoredSpringsBackAndSaysWhy) {
    // Each case names the control, the journal call made to fail, the notice's title and a check
    // that the model still shows the old state.
    struct Case {
        const char* control;
        const char* failing;
        const char* title;
        std::function<bool(const SettingsModel&)> shown;
    };
    const Case cases[] = {
        {"engineSwitch", "defaults.set engineEnabled", "Could not disable gestures.",
         [](const SettingsModel& m) { return m.engineEnabled; }},
        {"autoUpdatesSwitch", "updater.automatic", "Could not turn off automatic update checks.",
         [](const SettingsModel& m) { return m.autoUpdates; }},
        {"rawTouchesBox", "defaults.set logRawTouches", "Could not turn on raw-touch logging.",
         [](const SettingsModel& m) { return !m.rawTouches; }},
    };
    // The engine runs and advanced mode is on, so all three controls exist and each click is a
    // real change.
    engine.start();
    defaults.set(SettingsWindowController::advancedToggleDefaultsKey, true);
    defaults.set(SettingsWindowController::advancedDefaultsKey, true);
    shown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Journal, failures and dialogs are reset per case, so only the failure under test is
        // armed and the dialog count starts at zero.
        journal.clear();
        journal.clearFailures();
        journal.fail(c.failing);
        dialogs.asked.clear();
        // The log's length before the click, to show that nothing was logged as switched.
        const std::size_t logLines = logMessages(log).size();
        auto* toggle = settings->window().findChild<QAbstractButton*>(c.control);
        ASSERT_NE(toggle, nullptr);
        const bool was = toggle->isChecked();
        // click() toggles the button as a person's click would, flipping its checked state before
        // the controller sees it.
        toggle->click();

        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].title, c.title);
        EXPECT_EQ(dialogs.asked[0].message,
                  "The preferences file cannot be written.\n\nThe setting stays as it was. Once the "
                  "configuration folder can be written again (with room on its disk), try again.");
        EXPECT_EQ(dialogs.asked[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_TRUE(c.shown(settings->model()));
        // The control is back to what it showed before the click.
        EXPECT_EQ(toggle->isChecked(), was);
        EXPECT_THAT(entriesStarting(journal, "engine"), IsEmpty());
        EXPECT_THAT(entriesStarting(journal, "status.icon"), IsEmpty());
        EXPECT_EQ(logMessages(log).size(), logLines) << "nothing was switched";
    }
    // No case stored anything: the flag is unchanged and neither key was ever written.
    EXPECT_FALSE(EventLog::rawTouches);
    EXPECT_EQ(defaults.stored(AppDelegate::enabledDefaultsKey), std::nullopt);
    EXPECT_EQ(defaults.stored(SettingsWindowController::rawTouchesDefaultsKey), std::nullopt);
}

TEST_F(SettingsWindowControllerTest, GrantShowsTheStepsThisDesktopNeeds) {
    permissions.setTrusted(false);
    // A Wayland session with one trackpad, untrusted, so the grant button shows and its question
    // explains the access needed.
    desktop.readings = {.displayProblem = "the session is Wayland", .trackpads = 1};
    shown();
    auto* grant = settings->window().findChild<QAbstractButton*>("grantButton");
    ASSERT_TRUE(grant != nullptr && grant->isVisible());
    QTest::mouseClick(grant, Qt::LeftButton);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Give Fernwright access");
    // The window shows exactly the text grantQuestion builds from the readings.
    EXPECT_EQ(dialogs.asked[0].message, grantQuestion(desktop.readings).message);
    EXPECT_NE(dialogs.asked[0].message.find("Xorg"), std::string::npos);
    EXPECT_NE(dialogs.asked[0].message.find("\"input\" group"), std::string::npos);
    // details holds the command the notice offers to copy.
    EXPECT_EQ(dialogs.asked[0].details, std::vector<std::string>{"sudo usermod -aG input $USER"});
}

TEST_F(SettingsWindowControllerTest, GrantSwitchesGnomesExtensionOnWhenAskedAndSaysHowItWent) {
    // Trusted, as GNOME reads the keyboards and posts through its remote desktop without the extension: the
    // fact's fix sends the person to "Grant…", which must be there.
    permissions.setTrusted(true);
    desktop.readings = {.displayProblem = "the session is Wayland",
                        .wayland = "GNOME Shell",
                        .channel = "Fernwright's GNOME Shell extension",
                        .channelProblem = "not loaded by GNOME Shell",
                        .channelEnableable = true};
    shown();
    bool listed = false;
    // Any one fact label containing the sentence is enough; it points at the grant button, so that
    // button must be shown.
    for (const auto* fact : settings->window().findChildren<QLabel*>("desktopFact")) {
        listed = listed || fact->text().contains(
                               "extension, not loaded by GNOME Shell. Switch on Fernwright's GNOME Shell "
                               "extension (\"Grant…\" offers to)");
    }
    EXPECT_TRUE(listed);
    settings->window().grab().save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/settings-gnome-extension-off.png"));
    auto* grant = settings->window().findChild<QAbstractButton*>("grantButton");
    ASSERT_TRUE(grant != nullptr);
    EXPECT_TRUE(grant->isVisible());
    EXPECT_FALSE(settings->window().findChild<QWidget*>("grantedMark")->isVisible());
    // No answer is queued for the dialog, and the click does not reach enableChannel.
    QTest::mouseClick(grant, Qt::LeftButton);
    EXPECT_EQ(desktop.enabled, 0) << "only when asked";

    // The window stays usable, busy, while the shell has not answered; a second request waits for the same
    // outcome.
    dialogs.answerNext({.index = 0});
    QTest::mouseClick(grant, Qt::LeftButton);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(desktop.enabled, 1);
    EXPECT_EQ(settings->window().cursor().shape(), Qt::BusyCursor);
    // A third click asks again but adds no request: enabled stays 1, and the pending one will
    // answer both.
    dialogs.answerNext({.index = 0});
    QTest::mouseClick(grant, Qt::LeftButton);
    EXPECT_EQ(desktop.enabled, 1);
    // Running pending work shows that nothing produces an outcome notice while the fake still
    // holds the callback.
    loop.runPending();
    EXPECT_EQ(dialogs.asked.size(), 3u) << "no outcome before it comes";

    // A failure's text becomes the notice's message, and the busy cursor ends.
    desktop.answer(tl::unexpected(std::string("GNOME Shell's settings are not installed")));
    loop.runPending();
    ASSERT_EQ(dialogs.asked.size(), 4u);
    EXPECT_EQ(dialogs.asked[3].title, "The extension could not be switched on.");
    EXPECT_EQ(dialogs.asked[3].message, "GNOME Shell's settings are not installed");
    EXPECT_NE(settings->window().cursor().shape(), Qt::BusyCursor);

    dialogs.answerNext({.index = 0});
    QTest::mouseClick(grant, Qt::LeftButton);
    // The extension now answers, so the refresh after the outcome shows the granted mark.
    desktop.readings.channelProblem.clear();
    desktop.answer({});
    loop.runPending();
    // Six questions: the earlier four, the fifth click's question and the success notice.
    ASSERT_EQ(dialogs.asked.size(), 6u);
    EXPECT_EQ(desktop.enabled, 2);
    EXPECT_EQ(dialogs.asked[5].title, "Fernwright's GNOME Shell extension is switched on.");
    EXPECT_NE(dialogs.asked[5].message.find("log out and in again"), std::string::npos);
    EXPECT_TRUE(settings->window().findChild<QWidget*>("grantedMark")->isVisible())
        << "the state it left shows";
}

// The outcome of a switch that comes after the window's controller is gone is dropped.
TEST_F(SettingsWindowControllerTest, AnOutcomeThatComesAfterTheWindowIsGoneIsDropped) {
    permissions.setTrusted(true);
    desktop.readings = {.wayland = "GNOME Shell",
                        .channel = "Fernwright's GNOME Shell extension",
                        .channelProblem = "not loaded by GNOME Shell",
                        .channelEnableable = true};
    shown();
    dialogs.answerNext({.index = 0});
    QTest::mouseClick(settings->window().findChild<QAbstractButton*>("grantButton"), Qt::LeftButton);
    // Destroys the controller while its callback is still parked in the fake desktop.
    settings.reset();
    desktop.answer({});
    loop.runPending();
    // Only the question from the click was recorded; the late outcome produced nothing.
    EXPECT_EQ(dialogs.asked.size(), 1u);
}

TEST_F(SettingsWindowControllerTest, EachActionReachesItsService) {
    struct Case {
        const char* name;
        // Each case calls one action and lists the journal entries it must make, in order.
        std::function<void(const SettingsActions&)> use;
        Journal expected;
    };
    // A running engine makes the reload's stop, load and start all appear.
    engine.start();
    const Case cases[] = {
        {"fix",
         [](auto& a) { a.fixAccessibility(); },
         {"permissions.prompt", "permissions.settings", "dialog.ask Give Fernwright access"}},
        {"editor", [](auto& a) { a.openEditor(); }, {"editor.show"}},
        {"folder", [](auto& a) { a.openFolder(); }, {"paths.reveal"}},
        {"reload",
         [](auto& a) { a.reloadProfile(); },
         {"engine.stop", "engine.loadProfile", "engine.start", "editor.reread"}},
        {"feedback",
         [](auto& a) { a.giveFeedback(); },
         {"open mailto:help@example.org?subject=Fernwright%20feedback"}},
        {"auto updates", [](auto& a) { a.setAutoUpdates(false); }, {"updater.automatic false"}},
        {"check", [](auto& a) { a.checkForUpdates(); }, {"updater.check"}},
    };
    shown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        c.use(settings->actions());
        Journal seen;
        for (const std::string& entry : journal.entries()) {
            // Entries for defaults are dropped, so actions that also store a setting still match
            // their list.
            if (!entry.starts_with("defaults.")) {
                seen.push_back(entry);
            }
        }
        EXPECT_EQ(seen, c.expected);
    }
    // The auto-updates case turned the setting off, and the check case logged last.
    EXPECT_FALSE(settings->model().autoUpdates);
    EXPECT_EQ(logMessages(log).back(), "[updates] manual check requested");
}

// The button a person clicks: without a mail program a notice says where to write instead of nothing.
TEST_F(SettingsWindowControllerTest, GiveFeedbackWithoutAMailProgramSaysWhereToWrite) {
    shown();
    QTest::mouseClick(settings->window().findChild<QAbstractButton*>("feedbackButton"), Qt::LeftButton);
    // openFailed is set by the click; calling it makes the open fail as on a desktop without a
    // mail program.
    ASSERT_TRUE(openFailed);
    openFailed("no application on this desktop opens it");
    // Draining the main queue lets the failure's notice be asked.
    mainQueue.drain();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Could not open a mail program");
    EXPECT_THAT(dialogs.asked[0].message, testing::HasSubstr("Write to help@example.org"));
}

// A hand edit gone wrong would take the profile's bindings out of force at the reload: the window says why
// and keeps them unless the person reloads all the same.
TEST_F(SettingsWindowControllerTest, AReloadWithAProfileThatCannotBeReadAsksFirstAndKeepsTheBindings) {
    engine.start();
    shown();
    // One profile that cannot be read, with its parse error; the dialog lists it as "name: error".
    unreadable = {{"walk", "line 2, column 1: expected ',' or ']' after an item, found the end of the text"}};
    // Answer 0 and answer -1 both leave the engine as it was; only 1, the "Reload Anyway" button,
    // runs the whole reload.
    const std::pair<int, Journal> cases[] = {
        {0, {"dialog.ask A profile cannot be read"}},
        {-1, {"dialog.ask A profile cannot be read"}},
        {1,
         {"dialog.ask A profile cannot be read", "engine.stop", "engine.loadProfile", "engine.start",
          "editor.reread"}},
    };
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer);
        journal.clear();
        dialogs.asked.clear();
        dialogs.answerNext({.index = answer});
        QTest::mouseClick(settings->window().findChild<QAbstractButton*>("reloadButton"), Qt::LeftButton);
        EXPECT_EQ(journal.entries(), expected);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].buttons, (std::vector<std::string>{"Keep Bindings", "Reload Anyway"}));
        EXPECT_EQ(dialogs.asked[0].cancel, 0) << "Escape keeps them";
        EXPECT_EQ(
            dialogs.asked[0].details,
            (std::vector<std::string>{
                "walk: line 2, column 1: expected ',' or ']' after an item, found the end of the text"}));
    }
}

// The caption names the folder the files are really in, wherever the configuration home puts it.
TEST_F(SettingsWindowControllerTest, TheConfigurationCaptionNamesTheFolderInUse) {
    const std::string home = QDir::homePath().toStdString();
    // A folder under the home directory is shown with ~. A folder whose text merely starts with
    // the home path, as home+"2", is shown in full, so the match must end at a path separator.
    const std::pair<std::string, std::string> cases[] = {
        {home + "/.config/fernwright", "Everything lives in ~/.config/fernwright/."},
        {"/srv/settings/fernwright", "Everything lives in /srv/settings/fernwright/."},
        {home + "2/fernwright", "Everything lives in " + home + "2/fernwright/."},
    };
    for (const auto& [folder, caption] : cases) {
        SCOPED_TRACE(folder);
        // Set before make(), which reads it into the new controller.
        configFolder = folder;
        make();
        EXPECT_EQ(settings->window().findChild<QLabel*>("configFolderCaption")->text().toStdString(),
                  caption);
    }
}

TEST_F(SettingsWindowControllerTest, QuitAsksTheDelegatesQuestionAndRawTouchesAreKeptForTheNextLaunch) {
    shown();
    settings->actions().quit();
    // Quit goes through the delegate, whose question is asked only once the main queue is drained.
    mainQueue.drain();
    EXPECT_THAT(entriesStarting(journal, "dialog.ask"), ElementsAre("dialog.ask Quit Fernwright?"));

    settings->actions().setRawTouches(true);
    EXPECT_TRUE(EventLog::rawTouches);
    // The choice is also stored under logRawTouches, so the next launch starts with it.
    EXPECT_EQ(defaults.boolean("logRawTouches"), true);
}

TEST_F(SettingsWindowControllerTest, ThePaneFollowsTheLogInBatchesOncePerFlushDelay) {
    shown();
    EXPECT_EQ(paneText(), "");
    for (int i = 0; i < 30; ++i) {
        log.append("line " + std::to_string(i));
    }
    // One millisecond before the flush delay the pane is still empty; the 30 lines arrive together
    // at the delay.
    loop.advanceBy(SettingsWindowController::flushDelay - 0.001);
    EXPECT_EQ(paneText(), "");
    loop.advanceBy(0.001);
    const QStringList lines = paneText().split('\n');
    // A trailing line break makes split give 31 parts: 30 lines and an empty one.
    ASSERT_EQ(lines.size(), 31); // each line ends in a line break
    EXPECT_TRUE(lines[0].endsWith("line 0"));
    EXPECT_TRUE(lines[29].endsWith("line 29"));
    // linesShown counts lines appended since the pane was last filled.
    EXPECT_EQ(settings->logPane().linesShown(), 30u);
}

TEST_F(SettingsWindowControllerTest, ShowingFillsThePaneWithTheLogsLast500LinesAndClosingStopsItGrowing) {
    for (int i = 0; i < 600; ++i) {
        log.append("early " + std::to_string(i));
    }
    shown();
    QStringList lines = paneText().split('\n', Qt::SkipEmptyParts);
    // Of 600 lines only the last 500 are filled in: "early 100" to "early 599".
    ASSERT_EQ(lines.size(), 500);
    EXPECT_TRUE(lines.front().endsWith("early 100"));
    // Filling does not count as appending, so linesShown is zero.
    EXPECT_EQ(settings->logPane().linesShown(), 0u);

    // Closing stops the pane following the log: the line appended while closed does not reach it.
    settings->window().close();
    log.append("while closed");
    loop.advanceBy(1.0);
    EXPECT_FALSE(paneText().contains("while closed"));

    // Showing again refills from the log's last 500 lines. With 601 lines now, the first kept is
    // "early 101" and the last is the line from while closed.
    settings->showWindow();
    lines = paneText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 500);
    EXPECT_TRUE(lines.back().endsWith("while closed"));
    EXPECT_TRUE(lines.front().endsWith("early 101"));
}

TEST_F(SettingsWindowControllerTest, TheLogPaneIsFilledAlsoWhileAdvancedModeHidesIt) {
    shown();
    log.append("hidden");
    // The flush runs even while advanced mode hides the pane.
    loop.advanceBy(1.0);
    EXPECT_FALSE(settings->logPane().isVisibleTo(&settings->window()));
    EXPECT_TRUE(paneText().contains("hidden"));
}

TEST(LogPane, MoreThan1200AppendedLinesCutTheTextToItsLaterHalf) {
    LogPane pane(Look::light);
    std::vector<std::string> filled(500, "filled");
    pane.fill(filled);
    // 500 filled lines and 1200 appended lines give 1700 lines; the block count is 1701 because of
    // the empty block after the last break.
    pane.append(std::vector<std::string>(1199, "x"));
    pane.append({"at 1200"});
    EXPECT_EQ(pane.linesShown(), 1200u);
    EXPECT_EQ(pane.document()->blockCount(), 1701); // 1700 lines and the empty one after the last break

    // The text before the cut plus the new 8-character line. 500 × 7 + 1199 × 2 + 8 = 5906
    // characters, so this is 5914, and half is 2957.
    const qsizetype before = pane.toPlainText().size() + 8;
    pane.append({"at 1201"});
    // Going past 1200 appended lines cuts the text, and the appended count restarts at 600.
    EXPECT_EQ(pane.linesShown(), 600u);
    const QString text = pane.toPlainText();
    EXPECT_TRUE(text.endsWith("at 1200\nat 1201\n"));
    // Whole lines from about the middle on remain.
    EXPECT_TRUE(text.startsWith("filled\n"));
    EXPECT_LE(text.size(), before / 2 + 7);
    EXPECT_GT(text.size(), before / 2 - 7);
}

TEST(LogPane, ArrivingLinesKeepAPersonsSelectionAndShowTheEnd) {
    LogPane pane(Look::light);
    pane.resize(300, 100);
    pane.show();
    pane.fill(std::vector<std::string>(50, "filled"));
    QTextCursor chosen(pane.document());
    // Position 7 is the start of the second line: "filled" takes 0 to 5 and its line break 6; 13
    // ends that second word.
    chosen.setPosition(7); // the second line
    chosen.setPosition(13, QTextCursor::KeepAnchor);
    pane.setTextCursor(chosen);
    pane.append({"new", "lines"});
    // The person's selection survives the append with the same anchor.
    EXPECT_EQ(pane.textCursor().selectedText(), "filled");
    EXPECT_EQ(pane.textCursor().anchor(), 7);
    const QScrollBar* bar = pane.verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    // The view scrolls to the end, so the new lines are shown.
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(LogPane, ALineLongerThanThePaneWrapsInsteadOfRunningOffItsEdge) {
    LogPane pane(Look::light);
    pane.resize(300, 100);
    pane.show();
    pane.fill({"[19:14:13.482] Session: X11 (display :711); every service goes through the X server"});
    // Wrapping leaves no horizontal scroll range and lays the single line out on more than one
    // visual line.
    EXPECT_EQ(pane.horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(pane.document()->firstBlock().layout()->lineCount(), 1);
}

TEST_F(SettingsWindowControllerTest, TheSwitchesAndTheEditorShortcutReachTheActions) {
    shown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings->window()));
    // A real click on the switch turns the running engine off and unchecks it.
    QTest::mouseClick(settings->window().findChild<QAbstractButton*>("engineSwitch"), Qt::LeftButton);
    EXPECT_THAT(entriesStarting(journal, "engine"), ElementsAre("engine.stop"));
    EXPECT_FALSE(settings->window().findChild<QAbstractButton*>("engineSwitch")->isChecked());
    journal.clear();
    // Ctrl+E on the window opens the editor.
    QTest::keyClick(&settings->window(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_THAT(entriesStarting(journal, "editor"), ElementsAre("editor.show"));
}

TEST_F(SettingsWindowControllerTest, TheGrantButtonGivesWayToTheGreenMarkOnceTrusted) {
    permissions.setTrusted(false);
    shown();
    auto* grant = settings->window().findChild<QWidget*>("grantButton");
    auto* mark = settings->window().findChild<QWidget*>("grantedMark");
    EXPECT_TRUE(grant->isVisible());
    EXPECT_FALSE(mark->isVisible());
    permissions.setTrusted(true);
    // The one-second poll sees the trust and swaps the button for the mark.
    loop.advanceTo(1.0);
    EXPECT_FALSE(grant->isVisible());
    EXPECT_TRUE(mark->isVisible());
}

// Pixels of the widget's area in the window's picture that are near the colour.
int pixelsNear(const QImage& image, const QWidget& window, const QWidget& widget, const QColor& colour) {
    // The widget's place in window coordinates, so a grab of the whole window can be searched for
    // its pixels.
    const QRect area(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    // near() accepts colours within a distance of 40, which allows for antialiasing and blending.
    return countPixels(image, area, [&](const QColor& seen) { return near(seen, colour, 40); });
}

TEST_F(SettingsWindowControllerTest, TheWindowShowsItsSectionsInEitherLook) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    // Advanced mode and missing trust, so the log pane and the grant button are both in the
    // picture.
    defaults.set(SettingsWindowController::advancedToggleDefaultsKey, true);
    defaults.set(SettingsWindowController::advancedDefaultsKey, true);
    permissions.setTrusted(false);
    // One of two trackpads readable, so one fact needs the warning colour.
    desktop.readings.trackpads = 2;
    desktop.readings.readableTrackpads = 1;
    for (int i = 0; i < 12; ++i) {
        log.append("[engine] line " + std::to_string(i));
    }
    for (const Look look : {Look::light, Look::dark}) {
        const char* name = look == Look::dark ? "dark" : "light";
        SCOPED_TRACE(name);
        // Each look rebuilds the controller, so palette and theme are applied from construction.
        make(look).showWindow();
        SettingsWindow& window = settings->window();
        // RGB32 gives a single pixel format for the colour comparisons.
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/settings-%1.png").arg(name));
        EXPECT_EQ(image.width(), 480);
        EXPECT_GT(image.height(), 500);
        const QPalette palette = Theme::palette(look);
        // The top-left corner is plain window background in the look's palette.
        EXPECT_TRUE(near(image.pixelColor(4, 4), palette.color(QPalette::Window), 2));

        const auto* title = window.findChild<QLabel*>("settingsName");
        EXPECT_GT(pixelsNear(image, window, *title, palette.color(QPalette::WindowText)), 30);
        EXPECT_EQ(title->font().weight(), Theme::fontTitle().weight()) << "the title face's own weight";
        // Secondary texts take the look's dimmed colour.
        const auto* version = window.findChild<QLabel*>("settingsVersion");
        EXPECT_GT(pixelsNear(image, window, *version, palette.color(QPalette::PlaceholderText)), 20);
        const auto* icon = window.findChild<QLabel*>("settingsIcon");
        EXPECT_FALSE(
            near(image.pixelColor(icon->mapTo(&window, QPoint(22, 22))), palette.color(QPalette::Window), 8));
        const auto* editor = window.findChild<QWidget*>("openEditorButton");
        // More than half of the editor button's area is in the accent colour.
        EXPECT_GT(pixelsNear(image, window, *editor, Theme::sky()), editor->width() * editor->height() / 2);
        // The switches are on, in the accent.
        const auto* engineSwitch = window.findChild<QWidget*>("engineSwitch");
        EXPECT_GT(pixelsNear(image, window, *engineSwitch, Theme::sky()), 100);
        // The missing trackpad access is named in the warning colour; the X server's facts are not.
        const auto facts = window.findChildren<QLabel*>("desktopFact");
        // Four facts for this X11 session; only the last, the trackpads, carries the warning
        // colour.
        ASSERT_EQ(facts.size(), 4);
        EXPECT_EQ(pixelsNear(image, window, *facts[0], Theme::tangerine()), 0);
        EXPECT_GT(pixelsNear(image, window, *facts[3], Theme::tangerine()), 30);
        EXPECT_TRUE(window.findChild<QWidget*>("grantButton")->isVisible());
        // The log pane shows the recent lines on its own background.
        const LogPane& pane = settings->logPane();
        const QColor paneBase = pane.palette().color(QPalette::Base);
        const QColor paneText = pane.palette().color(QPalette::Text);
        // At least as many background pixels as a hundred rows of the pane's width, and enough
        // text-coloured pixels to show lines were drawn.
        EXPECT_GT(pixelsNear(image, window, pane, paneBase), pane.width() * 100);
        EXPECT_GT(pixelsNear(image, window, pane, paneText), 200);
        EXPECT_TRUE(pane.toPlainText().contains("[engine] line 11"));
        // Closing before the next look keeps two windows from overlapping on screen.
        window.close();
    }
}

// A Wayland session's facts, with the keyboards unreadable and /dev/uinput closed: each missing access is
// named in the warning colour with its fix, whole.
TEST_F(SettingsWindowControllerTest, TheWaylandFactsNameWhatIsMissingAndItsFix) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    permissions.setTrusted(false);
    // Two keyboards with none marked readable, uinput not writable, both mice readable, and the
    // one trackpad readable.
    desktop.readings = {.displayProblem = "the session is Wayland",
                        .trackpads = 1,
                        .readableTrackpads = 1,
                        .wayland = "KWin",
                        .keyboards = 2,
                        .mice = 2,
                        .readableMice = 2};
    shown();
    SettingsWindow& window = settings->window();
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/settings-wayland.png"));
    const auto facts = window.findChildren<QLabel*>("desktopFact");
    // Six facts: session, keyboards, mice, uinput and two more; only keyboards and uinput carry
    // the warning.
    ASSERT_EQ(facts.size(), 6);
    EXPECT_EQ(pixelsNear(image, window, *facts[0], Theme::tangerine()), 0) << "the session";
    EXPECT_GT(pixelsNear(image, window, *facts[1], Theme::tangerine()), 30) << "the keyboards";
    EXPECT_EQ(pixelsNear(image, window, *facts[2], Theme::tangerine()), 0) << "the mice";
    EXPECT_GT(pixelsNear(image, window, *facts[3], Theme::tangerine()), 30) << "/dev/uinput";
    for (const QLabel* fact : facts) {
        SCOPED_TRACE(fact->text().toStdString());
        // Each label is at least as tall as its text needs at its width, so no wrapped line is
        // clipped.
        EXPECT_GE(fact->height(), fact->heightForWidth(fact->width())) << "no line is cut";
    }
    EXPECT_TRUE(facts[2]->text().contains("2 of 2 mice readable"));
}

// On a screen too short for the whole window, the live log gives way first, down to its shortest.
TEST(SettingsWindow, TheLogGivesWayOnAShortScreenDownToItsShortest) {
    // The allowance for the frame around the window, added to the window's height before comparing
    // with the available height.
    const int frame = windowFrameAllowance.height();
    struct Case {
        int window, available, expected;
    };
    // While window plus frame fits, the log keeps its full height; each pixel short takes a pixel
    // from the log, down to its shortest. For example, 751 on 750 + frame is one short, giving
    // full − 1.
    const Case cases[] = {
        {751, 751 + frame, LogPane::fullHeight},
        {751, 750 + frame, LogPane::fullHeight - 1},
        {751, 738, LogPane::fullHeight - (751 + frame - 738)},
        {751, 751 + frame - (LogPane::fullHeight - LogPane::shortestHeight), LogPane::shortestHeight},
        {751, 300, LogPane::shortestHeight},
        {500, 1200, LogPane::fullHeight},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsWindow::logHeightFor(c.window, c.available), c.expected)
            << c.window << " on " << c.available;
    }
}

// What the log cannot give, the sections give: they scroll, by exactly what the window is too tall.
TEST(SettingsWindow, TheSectionsScrollOnlyWhereTheScreenIsTooShortForTheWindow) {
    const int frame = windowFrameAllowance.height();
    struct Case {
        int window, form, available;
        std::optional<int> expected;
    };
    // The form scrolls only when window plus frame does not fit, and shrinks by the shortfall,
    // down to zero. For example, 600 on 300 + frame is 300 short, leaving 400 − 300 = 100; on 100
    // it is short by more than 400, so 0.
    const Case cases[] = {
        {600, 400, 600 + frame, std::nullopt}, {600, 400, 599 + frame, 399},
        {600, 400, 300 + frame, 100},          {600, 400, 100, 0},
        {300, 200, 1200, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsWindow::formHeightFor(c.window, c.form, c.available), c.expected)
            << c.window << " on " << c.available;
    }
}

// On a 1024 × 600 screen under a 24-pixel panel the advanced window does not fit even with its log at its
// shortest: its sections scroll between the identity row and the quit button, which stays on the screen,
// and the raw-touches box scrolls into view. On a roomy screen the window is whole again.
TEST_F(SettingsWindowControllerTest, OnAShortScreenTheSectionsScrollAndQuitStaysOnTheScreen) {
    defaults.set(SettingsWindowController::advancedToggleDefaultsKey, true);
    defaults.set(SettingsWindowController::advancedDefaultsKey, true);
    shown();
    SettingsWindow& window = settings->window();
    // The form is the scroll area that holds the sections between the identity row and the quit
    // button.
    auto* form = window.findChild<FittedScrollArea*>("settingsForm");
    ASSERT_NE(form, nullptr);
    const auto placeIn = [](const QWidget& widget, QWidget* within) {
        return QRect(widget.mapTo(within, QPoint()), widget.size());
    };
    window.fitTo(576);
    QApplication::processEvents();
    // Window and frame fit the 576 pixels left.
    EXPECT_LE(window.height() + windowFrameAllowance.height(), 576);
    EXPECT_TRUE(window.rect().contains(placeIn(*window.findChild<QWidget*>("quitButton"), &window)));
    EXPECT_EQ(settings->logPane().height(), LogPane::shortestHeight);
    EXPECT_GT(form->verticalScrollBar()->maximum(), 0);
    auto* raw = window.findChild<QWidget*>("rawTouchesBox");
    // The raw-touches box starts outside the viewport and scrolls fully into view.
    EXPECT_FALSE(form->viewport()->rect().contains(placeIn(*raw, form->viewport())));
    form->ensureWidgetVisible(raw);
    EXPECT_TRUE(form->viewport()->rect().contains(placeIn(*raw, form->viewport())));

    // On a tall screen the form needs no scrolling, the log is back to full height, and the box
    // shows unscrolled.
    window.fitTo(1200);
    QApplication::processEvents();
    EXPECT_EQ(form->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(settings->logPane().height(), LogPane::fullHeight);
    EXPECT_TRUE(form->viewport()->rect().contains(placeIn(*raw, form->viewport())));
}

// Advanced mode switched on while the window is open brings the live section: the window takes its height
// and stands in the middle of the screen again, as when it was shown, rather than growing off its bottom.
TEST_F(SettingsWindowControllerTest, TheLiveSectionComingWhileOpenCentresTheWindowAgain) {
    shown();
    SettingsWindow& window = settings->window();
    const QRect screen = window.screen()->availableGeometry();
    const int plainHeight = window.height();
    // Advanced mode is switched on behind the window's back; the one-second poll picks it up.
    defaults.set(SettingsWindowController::advancedToggleDefaultsKey, true);
    defaults.set(SettingsWindowController::advancedDefaultsKey, true);
    loop.advanceTo(1.0);
    QApplication::processEvents();
    EXPECT_TRUE(settings->logPane().isVisibleTo(&window));
    // The window grows by more than the log's shortest height.
    EXPECT_GT(window.height(), plainHeight + LogPane::shortestHeight);
    // The frame's centre lies within two pixels, counted as x plus y distance, of the screen's
    // available centre.
    EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

} // namespace
} // namespace fw
