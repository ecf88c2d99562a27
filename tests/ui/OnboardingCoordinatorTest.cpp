/*
 * Tests OnboardingCoordinator: its fixed table of steps, the accessibility gate at launch,
 * resuming, a forced start step, and going back, forward and out. The gate test covers polling,
 * logging and a bounded wait for a pending answer. The fixture wires every hook to a FakeJournal,
 * so tests can assert which hooks ran and in what order. Preference reads and writes go through
 * FakeUserDefaults into the same journal and are filtered out by hooks(). The permission hooks
 * read the granted and pending flags on each call, so a test flips them between polls to drive the
 * gate.
 */
#include "ui/OnboardingCoordinator.h"

#include "log/EventLog.h"
#include "platform/fake/FakeJournal.h"
#include "platform/fake/FakeUserDefaults.h"
#include "support/LogMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Appended verbatim to every "[ax]" log line, as the gate test's expected messages show.
constexpr const char* facts = "v=1.0 inApplications=false translocated=false quarantined=false path=/opt/fw";

// The tour on fake preferences, with hooks that journal "open editor", "select first binding", "focus
// <window>" and "finished", and a permission the test grants.
class OnboardingCoordinatorTest : public testing::Test {
protected:
    OnboardingCoordinatorTest() {
        // The flag lives on the class and switches on the gate's "[ax]" log lines. The destructor
        // switches it off again, so no other test sees it set.
        EventLog::axDiagnostics = true;
        tour.setHooks({
            .accessibilityGranted = [this] { return granted; },
            .accessibilityPending = [this] { return pending; },
            .openEditor = [this] { journal.record("open editor"); },
            .selectFirstBinding = [this] { journal.record("select first binding"); },
            .focus =
                [this](OnboardingWindow window) { journal.record("focus " + std::string(toString(window))); },
            .didFinish = [this] { journal.record("finished"); },
        });
    }
    ~OnboardingCoordinatorTest() override { EventLog::axDiagnostics = false; }

    // The hooks' calls, without the preference reads and writes.
    Journal hooks() const {
        // Entries beginning with "defaults." are the preference traffic, and only the hook calls
        // are kept.
        Journal kept;
        for (const auto& entry : journal.entries()) {
            if (!entry.starts_with("defaults.")) {
                kept.push_back(entry);
            }
        }
        return kept;
    }
    // Gives "none" when the tour is not running, so a stopped tour compares as a plain string.
    std::string currentID() const { return tour.current() ? tour.current()->id : "none"; }
    std::optional<DefaultsValue> lastStep() const {
        return defaults.stored(OnboardingCoordinator::lastStepKey);
    }
    // Stores a step id under the last-step key as if the tour had reached it earlier.
    void reached(const std::string& id) { defaults.preset(OnboardingCoordinator::lastStepKey, id); }
    const OnboardingStep& step(const std::string& id) const {
        // Looks up a table row by its id. Callers pass only ids that are in the table.
        return OnboardingCoordinator::steps()[static_cast<std::size_t>(OnboardingCoordinator::index(id))];
    }
    void pollTimes(int times) {
        for (int i = 0; i < times; ++i) {
            tour.accessibilityPollTick();
        }
    }

    FakeJournal journal;
    FakeUserDefaults defaults{journal};
    // The clock is frozen at the epoch and nothing is echoed, so the log can be compared by
    // message text alone.
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    // Declared after defaults and log, so both are built before the coordinator that is given
    // them.
    OnboardingCoordinator tour{defaults, log, facts};
    // The hooks read this flag live on each call, so a test can change it between calls.
    bool granted = false;
    bool pending = false;
};

TEST_F(OnboardingCoordinatorTest, TheTableHasFourteenStepsWithOnlyTheFirstAGate) {
    const auto& steps = OnboardingCoordinator::steps();
    // The first two steps belong to the settings window and all the rest to the editor. Each
    // step's target is its own id read as a target, except the last one.
    ASSERT_EQ(steps.size(), 14u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].id);
        EXPECT_EQ(steps[i].gate, i == 0);
        EXPECT_EQ(steps[i].window, i < 2 ? OnboardingWindow::settings : OnboardingWindow::editor);
        const auto expectedTarget =
            i == 13 ? OnboardingTarget::helpReplay : *fromString<OnboardingTarget>(steps[i].id);
        EXPECT_EQ(steps[i].target, expectedTarget);
    }
    EXPECT_EQ(steps.back().id, "allSet");
    // An id that names a target but no step, such as bindingsList, gets -1 just like no id at all.
    EXPECT_EQ(OnboardingCoordinator::index(std::nullopt), -1);
    EXPECT_EQ(OnboardingCoordinator::index("bindingsList"), -1);
    // Target names are matched case for case.
    EXPECT_EQ(fromString<OnboardingTarget>("BindingRow"), std::nullopt);
}

TEST_F(OnboardingCoordinatorTest, FirstLaunchWithoutThePermissionWaitsAtTheGateAndLogsEveryTenthPoll) {
    tour.startOnLaunch();
    EXPECT_EQ(currentID(), "accessibility");
    EXPECT_FALSE(tour.gateOnly());
    EXPECT_FALSE(tour.canGoBack());
    // The gate is a settings step, so starting it brings the settings window forward.
    EXPECT_THAT(hooks(), ElementsAre("focus settings"));
    // Polls 1, 11 and 21 are logged, which is the first poll and then every tenth.
    pollTimes(21);
    EXPECT_EQ(currentID(), "accessibility");
    // Nothing is stored while the gate waits.
    EXPECT_EQ(lastStep(), std::nullopt);
    granted = true;
    tour.accessibilityPollTick();
    EXPECT_EQ(currentID(), "openEditor");
    EXPECT_EQ(lastStep(), DefaultsValue("accessibility"));
    // 21 waiting polls plus the one that found the permission.
    EXPECT_EQ(tour.axPollCount(), 22);
    EXPECT_THAT(logMessages(log), ElementsAre("[onboarding] accessibility",
                                              std::string("[ax] gate entered: trusted=false ") + facts,
                                              std::string("[ax] gate poll #1: trusted=false ") + facts,
                                              std::string("[ax] gate poll #11: trusted=false ") + facts,
                                              std::string("[ax] gate poll #21: trusted=false ") + facts,
                                              std::string("[ax] gate poll #22: trusted=true ") + facts,
                                              "[onboarding] openEditor"));
}

TEST_F(OnboardingCoordinatorTest, FirstLaunchWithThePermissionSkipsTheGateUnlogged) {
    granted = true;
    // With the permission already granted, the gate is marked reached and passed with no "[ax]"
    // lines.
    tour.startOnLaunch();
    EXPECT_EQ(currentID(), "openEditor");
    EXPECT_EQ(lastStep(), DefaultsValue("accessibility"));
    EXPECT_THAT(logMessages(log), ElementsAre("[onboarding] openEditor"));
    EXPECT_THAT(hooks(), ElementsAre("focus settings"));
}

TEST_F(OnboardingCoordinatorTest, AFinishedTourShowsNothingWithThePermissionAndTheGateAloneWithout) {
    // A stored allSet marks the tour as finished.
    reached("allSet");
    granted = true;
    tour.startOnLaunch();
    EXPECT_EQ(currentID(), "none");
    EXPECT_THAT(hooks(), IsEmpty());

    granted = false;
    tour.startOnLaunch();
    EXPECT_EQ(currentID(), "accessibility");
    // With the permission missing, a finished tour shows the gate on its own.
    EXPECT_TRUE(tour.gateOnly());
    granted = true;
    tour.accessibilityPollTick();
    // Passing the gate-only step ends the tour at once. The hook reports "finished" and the stored
    // step stays at allSet.
    EXPECT_EQ(currentID(), "none");
    EXPECT_EQ(lastStep(), DefaultsValue("allSet"));
    EXPECT_THAT(hooks(), ElementsAre("focus settings", "finished"));
    EXPECT_EQ(logMessages(log).back(), "[onboarding] finished");
}

// An answer still to come (a desktop busy with its start) holds a new tour's gate with its usual text for a
// while, but lets the user on once it has been waited for long enough, and brings no window up for a tour
// already finished.
TEST_F(OnboardingCoordinatorTest, APendingAnswerHoldsTheGateOnlyForALimitedNumberOfPolls) {
    pending = true;
    tour.startOnLaunch();
    EXPECT_EQ(currentID(), "accessibility");
    // Each poll while the answer is pending counts toward the limit. The tour is still held one
    // poll short of it.
    pollTimes(OnboardingCoordinator::pendingPollLimit - 1);
    EXPECT_EQ(currentID(), "accessibility") << "one poll short of the limit";
    // The poll that reaches the limit lets the user through as if the permission were granted.
    tour.accessibilityPollTick();
    EXPECT_EQ(currentID(), "openEditor");
    EXPECT_EQ(lastStep(), DefaultsValue("accessibility"));
    // The line before the last is the let-go message. The last is the openEditor step's own log
    // line.
    EXPECT_EQ(logMessages(log).at(logMessages(log).size() - 2), "[ax] gate let go: no answer after 10 polls");

    // A second coordinator on the same defaults and log, with permission always refused and an
    // answer still pending.
    OnboardingCoordinator finished{defaults, log, facts};
    finished.setHooks({.accessibilityGranted = [] { return false; },
                       .accessibilityPending = [this] { return pending; },
                       .focus = [this](OnboardingWindow) { journal.record("focus"); }});
    reached("allSet");
    // Clears the first tour's hook calls, so the check below sees only this coordinator's.
    journal.clear();
    finished.startOnLaunch();
    EXPECT_EQ(finished.current(), std::nullopt);
    EXPECT_THAT(hooks(), IsEmpty());
}

// An answer that comes in time decides: a missing one holds the gate for good, polls waited or not.
TEST_F(OnboardingCoordinatorTest, AnAnswerThatComesBeforeTheLimitDecidesTheGate) {
    pending = true;
    tour.startOnLaunch();
    pollTimes(OnboardingCoordinator::pendingPollLimit - 1);
    // A definite refusal before the limit ends the pending count. Twice the limit of further polls
    // then leaves the gate in place.
    pending = false;
    pollTimes(2 * OnboardingCoordinator::pendingPollLimit);
    EXPECT_EQ(currentID(), "accessibility");
    granted = true;
    tour.accessibilityPollTick();
    EXPECT_EQ(currentID(), "openEditor");
}

TEST_F(OnboardingCoordinatorTest, ResumingReplaysTheEditorAndTheSelectionBeforeTheNextStep) {
    reached("addBinding");
    granted = true;
    tour.startOnLaunch();
    // The stored step was addBinding, so the tour resumes at the step after it.
    EXPECT_EQ(currentID(), "saveRevert");
    // The editor is opened and the first binding selected before the step is focused, recreating
    // what the earlier steps had set up.
    EXPECT_THAT(hooks(), ElementsAre("open editor", "select first binding", "focus editor"));
}

TEST_F(OnboardingCoordinatorTest, AfterTheGateTheTourGoesOnAtOpenEditorWithoutLoweringTheStoredStep) {
    reached("addBinding");
    tour.startOnLaunch();
    EXPECT_EQ(currentID(), "accessibility");
    EXPECT_FALSE(tour.gateOnly());
    granted = true;
    tour.accessibilityPollTick();
    // Passing the gate leads to openEditor, not to the stored position.
    EXPECT_EQ(currentID(), "openEditor");
    tour.advance(*tour.current());
    EXPECT_EQ(currentID(), "bindingRow");
    // The stored step only moves forward, so visiting earlier steps keeps addBinding.
    EXPECT_EQ(lastStep(), DefaultsValue("addBinding"));
    // Settings is focused once for the gate and once for openEditor. Advancing to bindingRow opens
    // the editor and focuses it.
    EXPECT_THAT(hooks(), ElementsAre("focus settings", "focus settings", "open editor", "focus editor"));
}

TEST_F(OnboardingCoordinatorTest, AStartStepStartsThereAtEveryLaunch) {
    struct Case {
        bool granted;
        const char* reached;
    };
    // Every case mixes permission and finished state. The start-at key overrides both and skips
    // the gate each time.
    for (const Case c :
         {Case{true, nullptr}, Case{false, nullptr}, Case{false, "allSet"}, Case{true, "allSet"}}) {
        SCOPED_TRACE(testing::Message()
                     << "granted " << c.granted << ", reached " << (c.reached ? c.reached : "-"));
        journal.clear();
        // Set again on each pass, because startOnLaunch may clear or keep it.
        defaults.preset(OnboardingCoordinator::startAtKey, std::string("triggerCard"));
        if (c.reached) {
            reached(c.reached);
        }
        granted = c.granted;
        tour.startOnLaunch();
        EXPECT_EQ(currentID(), "triggerCard");
        EXPECT_FALSE(tour.gateOnly());
        EXPECT_THAT(hooks(), ElementsAre("open editor", "select first binding", "focus editor"));
    }
}

TEST_F(OnboardingCoordinatorTest, AStartStepOfNoRowOrAnEmptyOneIsHandledAsTheTourSays) {
    defaults.preset(OnboardingCoordinator::startAtKey, std::string("nowhere"));
    tour.startOnLaunch();
    // An id with no row starts nothing and calls no hook.
    EXPECT_EQ(currentID(), "none");
    EXPECT_THAT(hooks(), IsEmpty());
    // Empty counts as absent: the gate, the permission being missing.
    defaults.preset(OnboardingCoordinator::startAtKey, std::string());
    tour.startOnLaunch();
    // Empty is treated as absent, so a normal launch follows. granted is false here, so it shows
    // the gate.
    EXPECT_EQ(currentID(), "accessibility");
}

TEST_F(OnboardingCoordinatorTest, BackSkipsTheGateAndBringsTheEarlierWindowForward) {
    granted = true;
    tour.start("openEditor");
    // The only step before openEditor is the gate, and back never returns to it.
    EXPECT_FALSE(tour.canGoBack());
    tour.back();
    EXPECT_EQ(currentID(), "openEditor");
    tour.start("bindingRow");
    EXPECT_TRUE(tour.canGoBack());
    journal.clear();
    tour.back();
    EXPECT_EQ(currentID(), "openEditor");
    // Going back to a settings step brings the settings window forward again.
    EXPECT_THAT(hooks(), ElementsAre("focus settings"));
    EXPECT_EQ(lastStep(), std::nullopt) << "going back stores nothing";
}

TEST_F(OnboardingCoordinatorTest, SelectingARowMovesOnOnlyFromTheSelectStep) {
    tour.startOnLaunch(); // the gate
    // The gate moves only on a poll, so a completion reported for it is ignored.
    tour.userCompleted(OnboardingTarget::accessibility);
    EXPECT_EQ(currentID(), "accessibility");
    tour.start("selectBinding");
    // A completion moves the tour only when its target matches the current step's.
    tour.userCompleted(OnboardingTarget::bindingsList);
    EXPECT_EQ(currentID(), "selectBinding");
    journal.clear();
    tour.userCompleted(OnboardingTarget::selectBinding);
    EXPECT_EQ(currentID(), "triggerCard");
    // Moving on from selectBinding selects the first binding again and focuses the editor. It also
    // stores the step that was left.
    EXPECT_THAT(hooks(), ElementsAre("select first binding", "focus editor"));
    EXPECT_EQ(lastStep(), DefaultsValue("selectBinding"));
}

TEST_F(OnboardingCoordinatorTest, PollsCountOnlyWhileTheGateShows) {
    granted = true;
    // A poll with no tour running and a poll at a non-gate step are neither counted nor logged.
    tour.accessibilityPollTick();
    tour.start("bindingRow");
    tour.accessibilityPollTick();
    EXPECT_EQ(tour.axPollCount(), 0);
    EXPECT_EQ(currentID(), "bindingRow");
    EXPECT_THAT(logMessages(log), ElementsAre("[onboarding] bindingRow"));
}

TEST_F(OnboardingCoordinatorTest, APollFromTheHooksWhileMovingPastTheGateDoesNothing) {
    tour.startOnLaunch();
    // Showing the settings window refreshes it, and a refresh polls.
    int nested = 0;
    // This local hides the fixture's hooks() method within this test. Only two hooks are set.
    auto hooks = OnboardingCoordinator::Hooks{};
    hooks.accessibilityGranted = [] { return true; };
    hooks.focus = [&](OnboardingWindow) {
        ++nested;
        // Re-enters the coordinator while it is still moving past the gate.
        tour.accessibilityPollTick();
    };
    tour.setHooks(hooks);
    tour.accessibilityPollTick();
    EXPECT_EQ(nested, 1);
    // The nested poll was ignored, so only the outer poll counts and the tour advances once.
    EXPECT_EQ(tour.axPollCount(), 1);
    EXPECT_EQ(currentID(), "openEditor");
}

TEST_F(OnboardingCoordinatorTest, DoneAndSkipEndTheTourOnceAndMarkItFinished) {
    for (const char* from : {"allSet", "bindingToggle"}) {
        SCOPED_TRACE(from);
        defaults.remove(OnboardingCoordinator::lastStepKey);
        tour.start(from);
        journal.clear();
        // allSet is the last step, where "Done" advances; from bindingToggle, finish() is the
        // skip.
        if (tour.isLastStep()) {
            tour.advance(*tour.current()); // "Done"
        } else {
            tour.finish(); // "Skip tour"
        }
        EXPECT_EQ(currentID(), "none");
        EXPECT_EQ(lastStep(), DefaultsValue("allSet"));
        // Both ways store allSet and call didFinish exactly once.
        EXPECT_THAT(hooks(), ElementsAre("finished"));
    }
}

TEST_F(OnboardingCoordinatorTest, TheStoredStepOnlyMovesForwardToAStepOfTheTable) {
    struct Case {
        std::optional<std::string> stored;
        const char* reached;
        std::optional<std::string> after;
    };
    // Each row holds the value stored beforehand, the step now reached, and the value expected
    // afterwards. An earlier step keeps the stored one, a later step replaces it, a stored id
    // outside the table is replaced, and a reached id outside the table stores nothing.
    const Case cases[] = {
        {std::nullopt, "accessibility", "accessibility"}, {"bindingRow", "openEditor", "bindingRow"},
        {"bindingRow", "bindingRow", "bindingRow"},       {"bindingRow", "bindingToggle", "bindingToggle"},
        {"gone", "accessibility", "accessibility"},       {std::nullopt, "gone", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reached);
        defaults.remove(OnboardingCoordinator::lastStepKey);
        if (c.stored) {
            reached(*c.stored);
        }
        tour.markReached(c.reached);
        EXPECT_EQ(defaults.text(OnboardingCoordinator::lastStepKey), c.after);
    }
    // A number under the key counts as nothing reached, so the first unreached step is the first
    // row.
    defaults.preset(OnboardingCoordinator::lastStepKey, 3.0); // not a text: nothing stored
    EXPECT_EQ(tour.firstUnreachedStep(), OnboardingCoordinator::steps().front());
    reached("profiles");
    // profiles is the row just before allSet, so after it allSet is the first unreached step.
    EXPECT_EQ(tour.firstUnreachedStep(), step("allSet"));
}

TEST_F(OnboardingCoordinatorTest, ObserversHearEveryChangeWhileTheirHandleLives) {
    int heard = 0;
    // The observer stays subscribed while the returned handle exists.
    auto handle = tour.observe([&] { ++heard; });
    tour.start("bindingRow");
    tour.finish();
    // start and finish each notify once.
    EXPECT_EQ(heard, 2);
    // Resetting the handle unsubscribes, so the next start is not heard.
    handle.reset();
    tour.start("bindingRow");
    EXPECT_EQ(heard, 2);
}

} // namespace
} // namespace fw
